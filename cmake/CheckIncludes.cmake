# The module rule as a build step (cmake -P, run by the check target of each
# module that cmake/Modules.cmake makes): every include in the module's
# sources that resolves to a header under src/ must be a header of a module
# the module may use. An include is resolved as the compiler does: a quoted
# one first beside the including file, then (as an angled one) under src/; so
# "core/x.h", <core/x.h>, "../core/x.h" and an absolute path are all the same
# header. An include that resolves to no file under src/ (Qt, the system) is
# not a module's, unless it is the own header of another module
# (OWN_HEADERS of velmora_module: "sqlite3.h" of the database layer), which
# is refused under any folder it is spelled with. The directive is read as the compiler reads it: "#" or
# "%:", comments between its words, "include", "include_next" or "import".
# An include whose header is not written on its line (a macro, or the line
# continued on the next one) cannot be resolved here and is refused as such.
#
# -DRULE=<file> holds, written at configure time for the module:
#   VELMORA_SRC      the src/ folder
#   VELMORA_FOLDERS  the module folders, relative to src/ ("platform/dao")
#   VELMORA_OWNERS   the module of each folder, in the same order
#   VELMORA_NAME     the module checked
#   VELMORA_ALLOWED  the modules it may use (itself among them)
#   VELMORA_SOURCES  its sources and headers
#   VELMORA_OWN_HEADERS, VELMORA_OWN_HEADER_OWNERS
#                    headers outside src/ that one module alone may include
#                    (by file name, in any folder), and that module
# -DSTAMP=<file> is touched when every include passes.
cmake_minimum_required(VERSION 3.25)
include("${RULE}")

set(bad "")
foreach(file ${VELMORA_SOURCES})
  get_filename_component(here "${file}" DIRECTORY)
  # The lines that may begin an include: a directive whose name is
  # "include" or "import", or is on the next line.
  file(STRINGS "${file}" lines REGEX "^[ \t]*(#|%:)([ \t]|/\\*.*\\*/)*(include|import|\\\\$)")
  foreach(line ${lines})
    # A comment is a blank to the compiler.
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " bare "${line}")
    if(bare MATCHES "^[ \t]*(#|%:)[ \t]*(include|include_next|import)[ \t]*([<\"])([^>\"]+)[>\"]")
      set(spelled "${CMAKE_MATCH_0}")
      set(delimiter "${CMAKE_MATCH_3}")
      set(included "${CMAKE_MATCH_4}")
    elseif(bare MATCHES "^[ \t]*(#|%:)[ \t]*((include|include_next|import)([^A-Za-z0-9_]|$)|\\\\$)")
      file(RELATIVE_PATH shown "${VELMORA_SRC}/.." "${file}")
      string(STRIP "${line}" line)
      string(APPEND bad "\n  ${shown}: ${line} (unreadable: its header is named through a macro or on the next line)")
      continue()
    else()
      continue()
    endif()
    if(IS_ABSOLUTE "${included}")
      set(candidates "${included}")
    elseif(delimiter STREQUAL "\"")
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
    if(NOT module)
      get_filename_component(leaf "${included}" NAME)
      list(FIND VELMORA_OWN_HEADERS "${leaf}" at)
      if(at GREATER -1)
        list(GET VELMORA_OWN_HEADER_OWNERS ${at} owner)
        if(NOT owner STREQUAL VELMORA_NAME)
          file(RELATIVE_PATH shown "${VELMORA_SRC}/.." "${file}")
          string(STRIP "${spelled}" spelled)
          string(APPEND bad "\n  ${shown}: ${spelled} (module ${owner}: a header only it may include)")
        endif()
      endif()
      continue()
    endif()
    if(NOT module IN_LIST VELMORA_ALLOWED)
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
