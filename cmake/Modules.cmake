# velmora_module(<name> <folder> DEPS <targets...> [OWN_HEADERS <headers...>])
# Builds the sources directly inside <folder> (not its subfolders, which are
# modules of their own) into the static library vel_<name>. A folder that has
# no sources yet gives an interface library, so dependants link regardless.
#
# The module graph. The vel_* targets among DEPS are the modules <name> may
# use: its sources and headers may include the headers of those modules and
# of every module they may use in turn, and of no other module of src/. A
# module's DEPS are declared before it, so the graph has no cycle. Every
# build checks the includes of each module whose sources changed
# (cmake/CheckIncludes.cmake) before it compiles the module: an include of a
# module not in the list, in any spelling, stops the build, naming the file,
# the line and the modules it may use.
#
# OWN_HEADERS names headers from outside src/ (a library's: "sqlite3.h")
# that this module alone may include, to keep the library behind it: an
# include of one of them in another module stops the build as an undeclared
# one does, whatever the folder it is spelled with and whatever modules the
# includer may use.
#
# A module compiles against an include folder of its own,
# <build>/modules/include/<name>, which holds a link to each header of the
# modules it may use, at the header's path under src/: the compiler finds no
# header of another module there, so "x/y.h" or <x/y.h> of a module not
# allowed is not even found. (A path beside the including file, "../x/y.h",
# or an absolute one reaches every file whatever the include folders are:
# those the check stops.) Where links cannot be made (Windows without the
# right to make them) every module compiles against src/ and the check alone
# holds the rule. Nothing of a module's include folder passes to what links
# it: the program's main(), the tools and the tests, which are no modules,
# include from src/ themselves.
set(VELMORA_MODULE_TARGETS "" CACHE INTERNAL "")
set(VELMORA_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake")
# The Qt headers every module precompiles; a project that sets it empty
# before including this file (the graph of tests/modulegraph) precompiles none.
if(NOT DEFINED VELMORA_PRECOMPILED_HEADER)
  set(VELMORA_PRECOMPILED_HEADER "${CMAKE_CURRENT_LIST_DIR}/pch.h")
endif()
set(VELMORA_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/modules/include")
file(MAKE_DIRECTORY "${VELMORA_INCLUDE_ROOT}")
set(probe "${VELMORA_INCLUDE_ROOT}/.link")
file(REMOVE "${probe}")
file(CREATE_LINK "${CMAKE_CURRENT_LIST_FILE}" "${probe}" RESULT linked SYMBOLIC)
file(REMOVE "${probe}")
if(linked EQUAL 0)
  set(VELMORA_INCLUDE_TREES ON)
else()
  set(VELMORA_INCLUDE_TREES OFF)
  message(STATUS "No links can be made in ${VELMORA_INCLUDE_ROOT} (${linked}): "
                 "every module compiles against src/, the include check holds the module rule")
endif()

# The include folder of module <name>: a link to every header of the modules
# it may use, at its path under src/. Links of headers that are gone, or of
# modules it may no longer use, are taken away; a link is made again only
# when it is missing or points elsewhere, so a new configuration leaves the
# compiled objects as they are.
function(velmora_write_include_tree name)
  set(tree "${VELMORA_INCLUDE_ROOT}/${name}")
  get_property(allowed GLOBAL PROPERTY VELMORA_ALLOWED_${name})
  set(wanted "")
  foreach(used ${allowed})
    get_property(files GLOBAL PROPERTY VELMORA_SOURCES_${used})
    list(FILTER files INCLUDE REGEX "\\.h$")
    foreach(header ${files})
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}/src" "${header}")
      list(APPEND wanted "${relative}")
      set(link "${tree}/${relative}")
      if(IS_SYMLINK "${link}")
        file(READ_SYMLINK "${link}" target)
        if(target STREQUAL header)
          continue()
        endif()
        file(REMOVE "${link}")
      endif()
      get_filename_component(folder "${link}" DIRECTORY)
      file(MAKE_DIRECTORY "${folder}")
      file(CREATE_LINK "${header}" "${link}" SYMBOLIC)
    endforeach()
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
  foreach(relative ${present})
    if(NOT relative IN_LIST wanted)
      file(REMOVE "${tree}/${relative}")
    endif()
  endforeach()
endfunction()

# The rule of each module for its check, written once every module is
# declared (a module may include a header of a module declared after it, and
# the check must name that module). A rule file is rewritten only when it
# changes, so a new configuration re-checks only the modules whose rule did.
function(velmora_write_module_rules)
  get_property(names GLOBAL PROPERTY VELMORA_MODULE_NAMES)
  get_property(folders GLOBAL PROPERTY VELMORA_MODULE_FOLDERS)
  get_property(own_headers GLOBAL PROPERTY VELMORA_OWN_HEADERS)
  get_property(own_owners GLOBAL PROPERTY VELMORA_OWN_HEADER_OWNERS)
  foreach(name ${names})
    get_property(allowed GLOBAL PROPERTY VELMORA_ALLOWED_${name})
    get_property(sources GLOBAL PROPERTY VELMORA_SOURCES_${name})
    set(rule "${CMAKE_BINARY_DIR}/modules/${name}.cmake")
    file(WRITE "${rule}.new"
         "set(VELMORA_SRC [[${CMAKE_SOURCE_DIR}/src]])\n"
         "set(VELMORA_FOLDERS [[${folders}]])\n"
         "set(VELMORA_OWNERS [[${names}]])\n"
         "set(VELMORA_NAME [[${name}]])\n"
         "set(VELMORA_ALLOWED [[${allowed}]])\n"
         "set(VELMORA_SOURCES [[${sources}]])\n"
         "set(VELMORA_OWN_HEADERS [[${own_headers}]])\n"
         "set(VELMORA_OWN_HEADER_OWNERS [[${own_owners}]])\n")
    file(COPY_FILE "${rule}.new" "${rule}" ONLY_IF_DIFFERENT)
    file(REMOVE "${rule}.new")
    if(VELMORA_INCLUDE_TREES)
      velmora_write_include_tree(${name})
    endif()
  endforeach()
endfunction()

function(velmora_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;OWN_HEADERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
       "${CMAKE_SOURCE_DIR}/${folder}/*.h"
       "${CMAKE_SOURCE_DIR}/${folder}/*.qrc")

  # The modules this one may use: itself, its vel_* DEPS and theirs.
  set(allowed ${name})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^vel_(.+)$")
      set(used "${CMAKE_MATCH_1}")
      get_property(known GLOBAL PROPERTY VELMORA_MODULE_${used} SET)
      if(NOT known)
        message(FATAL_ERROR "Module ${name}: ${dep} is declared after it (or not at all); "
                            "a module may use only the modules declared before it.")
      endif()
      get_property(their GLOBAL PROPERTY VELMORA_ALLOWED_${used})
      list(APPEND allowed ${used} ${their})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  string(REGEX REPLACE "^src/" "" own "${folder}")
  set_property(GLOBAL PROPERTY VELMORA_MODULE_${name} TRUE)
  set_property(GLOBAL PROPERTY VELMORA_ALLOWED_${name} ${allowed})

  set_property(GLOBAL APPEND PROPERTY VELMORA_MODULE_NAMES ${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_MODULE_FOLDERS ${own})
  foreach(header ${ARG_OWN_HEADERS})
    get_property(taken GLOBAL PROPERTY VELMORA_OWN_HEADERS)
    if(header IN_LIST taken)
      message(FATAL_ERROR "Module ${name}: ${header} is already another module's own header.")
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_OWN_HEADERS ${header})
    set_property(GLOBAL APPEND PROPERTY VELMORA_OWN_HEADER_OWNERS ${name})
  endforeach()
  set(checked ${sources})
  list(FILTER checked INCLUDE REGEX "\\.(cpp|h)$")
  set_property(GLOBAL PROPERTY VELMORA_SOURCES_${name} ${checked})
  get_property(deferred GLOBAL PROPERTY VELMORA_RULES_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY VELMORA_RULES_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL velmora_write_module_rules)
  endif()

  set(target vel_${name})
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(VELMORA_INCLUDE_TREES)
    set(include_folder "${VELMORA_INCLUDE_ROOT}/${name}")
  else()
    set(include_folder "${CMAKE_SOURCE_DIR}/src")
  endif()
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PRIVATE "${include_folder}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(VELMORA_PRECOMPILED_HEADER)
      target_precompile_headers(${target} PRIVATE "${VELMORA_PRECOMPILED_HEADER}")
    endif()
  else()
    # Headers alone: whoever includes them compiles them with its own folder.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set(VELMORA_MODULE_TARGETS ${VELMORA_MODULE_TARGETS} ${target} CACHE INTERNAL "")

  # The check of the includes, run again whenever a source or the rule
  # changes; the module compiles only after it passed.
  set(rule "${CMAKE_BINARY_DIR}/modules/${name}.cmake")
  set(stamp "${CMAKE_BINARY_DIR}/modules/${name}.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DRULE=${rule}" "-DSTAMP=${stamp}" -P "${VELMORA_CHECK_SCRIPT}"
    DEPENDS ${checked} "${rule}" "${VELMORA_CHECK_SCRIPT}"
    COMMENT "Checking the includes of module ${name}"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()
