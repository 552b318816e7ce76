# The module rule as a build step (cmake -P, run by the check target of each
# module that cmake/Modules.cmake makes): every include in the module's
# sources that resolves to a header under src/ must be a header of a module
# the module may use. An include is resolved as the compiler does: a quoted
# one first beside the including file, then (as an angled one) under src/; so
# "core/x.h", <core/x.h>, "../core/x.h" and an absolute path are all the same
# header. An include that resolves to no file under src/ (Qt, the system) is
# not a module's.
#
# -DRULE=<file> holds, written at configure time for the module:
#   VELMORA_SRC      the src/ folder
#   VELMORA_FOLDERS  the module folders, relative to src/ ("platform/dao")
#   VELMORA_OWNERS   the module of each folder, in the same order
#   VELMORA_NAME     the module checked
#   VELMORA_ALLOWED  the modules it may use (itself among them)
#   VELMORA_SOURCES  its sources and headers
# -DSTAMP=<file> is touched when every include passes.
cmake_minimum_required(VERSION 3.25)
include("${RULE}")

set(bad "")
foreach(file ${VELMORA_SOURCES})
  get_filename_component(here "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(spelled "${CMAKE_MATCH_0}")
    set(included "${CMAKE_MATCH_2}")
    if(IS_ABSOLUTE "${included}")
      set(candidates "${included}")
    elseif(CMAKE_MATCH_1 STREQUAL "\"")
      set(candidates "${here}/${included}" "${VELMORA_SRC}/${included}")
    else()
      set(candidates "${VELMORA_SRC}/${included}")
    endif()
    set(module "")
    foreach(candidate ${candidates})
      if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
        continue()
      endif()
      get_filename_component(real "${candidate}" REALPATH)
      file(RELATIVE_PATH relative "${VELMORA_SRC}" "${real}")
      if(relative MATCHES "^\\.\\./")
        break()   # a file outside src/: no module's
      endif()
      get_filename_component(folder "${relative}" DIRECTORY)
      while(folder AND NOT module)
        list(FIND VELMORA_FOLDERS "${folder}" at)
        if(at GREATER -1)
          list(GET VELMORA_OWNERS ${at} module)
        else()
          get_filename_component(folder "${folder}" DIRECTORY)
        endif()
      endwhile()
      break()
    endforeach()
    if(module AND NOT module IN_LIST VELMORA_ALLOWED)
      file(RELATIVE_PATH shown "${VELMORA_SRC}/.." "${file}")
      string(STRIP "${spelled}" spelled)
      string(APPEND bad "\n  ${shown}: ${spelled} (module ${module})")
    endif()
  endforeach()
endforeach()

if(bad)
  list(JOIN VELMORA_ALLOWED ", " names)
  message(NOTICE "Module ${VELMORA_NAME} includes modules it may not use:${bad}\n"
                 "It may use: ${names}. Declare the module in its DEPS (CMakeLists.txt) "
                 "if the graph allows it, or reach it through a registry.")
  message(FATAL_ERROR "The includes of module ${VELMORA_NAME} break the module graph.")
endif()
file(TOUCH "${STAMP}")
