# velmora_module(<name> <folder> DEPS <targets...>)
# Builds the sources directly inside <folder> (not its subfolders, which are
# modules of their own) into the static library vel_<name>. A folder that has
# no sources yet gives an interface library, so dependants link regardless.
#
# The module graph. The vel_* targets among DEPS are the modules <name> may
# use: its sources and headers may include the headers of those modules and
# of every module they may use in turn, and of no other module of src/. A
# module's DEPS are declared before it, so the graph has no cycle. Every
# include is checked when the build is configured: an include of a module not
# in the list stops the configuration, naming the file, the line and the
# modules it may use.
set(VELMORA_MODULE_TARGETS "" CACHE INTERNAL "")

# The module whose folder holds an included header ("platform/dao/dao.h" is
# dao's, "core/widgets/windows.h" corewidgets', "lists/listview.h" lists'),
# or empty when the header is no module's.
function(velmora_module_of_include include out)
  get_filename_component(folder "${include}" DIRECTORY)
  set(found "")
  while(folder AND NOT found)
    string(REPLACE "/" "_" key "${folder}")
    get_property(found GLOBAL PROPERTY VELMORA_MODULE_OF_${key})
    if(NOT found)
      get_filename_component(folder "${folder}" DIRECTORY)
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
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
  string(REPLACE "/" "_" key "${own}")
  set_property(GLOBAL PROPERTY VELMORA_MODULE_OF_${key} ${name})
  set_property(GLOBAL PROPERTY VELMORA_MODULE_${name} TRUE)
  set_property(GLOBAL PROPERTY VELMORA_ALLOWED_${name} ${allowed})

  # Every include of a module's header names a module in the list.
  set(bad "")
  foreach(file ${sources})
    if(NOT file MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      velmora_module_of_include("${included}" module)
      if(module AND NOT module IN_LIST allowed)
        file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${file}")
        string(APPEND bad "\n  ${shown}: #include \"${included}\" (module ${module})")
      endif()
    endforeach()
  endforeach()
  if(bad)
    list(JOIN allowed ", " names)
    message(FATAL_ERROR "Module ${name} includes modules it may not use:${bad}\n"
                        "It may use: ${names}. Declare the module in its DEPS (CMakeLists.txt) "
                        "if the graph allows it, or reach it through a registry.")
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
endfunction()
