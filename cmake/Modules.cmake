# velmora_module(<name> <folder> DEPS <targets...>)
# Builds the sources directly inside <folder> (not its subfolders, which are
# modules of their own) into the static library vel_<name>. A folder that has
# no sources yet gives an interface library, so dependants link regardless.
set(VELMORA_MODULE_TARGETS "" CACHE INTERNAL "")

function(velmora_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
       "${CMAKE_SOURCE_DIR}/${folder}/*.h"
       "${CMAKE_SOURCE_DIR}/${folder}/*.qrc")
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
