# velmora_module(<name> <folder> DEPS <targets...>)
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
set(VELMORA_MODULE_TARGETS "" CACHE INTERNAL "")
set(VELMORA_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake")

# The rule of each module for its check, written once every module is
# declared (a module may include a header of a module declared after it, and
# the check must name that module). A rule file is rewritten only when it
# changes, so a new configuration re-checks only the modules whose rule did.
function(velmora_write_module_rules)
  get_property(names GLOBAL PROPERTY VELMORA_MODULE_NAMES)
  get_property(folders GLOBAL PROPERTY VELMORA_MODULE_FOLDERS)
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
         "set(VELMORA_SOURCES [[${sources}]])\n")
    file(COPY_FILE "${rule}.new" "${rule}" ONLY_IF_DIFFERENT)
    file(REMOVE "${rule}.new")
  endforeach()
endfunction()

function(velmora_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch.h")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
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
