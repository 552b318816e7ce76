# One case of the module check (cmake/Modules.cmake) on the three-module graph
# of this folder, run by ctest as a script: configures a fresh copy of the
# graph (mid declaring low or not, DECLARE_LOW) and builds it; with PLANT set,
# that build must pass, PLANT is added as a line to src/low/low.h and the tree
# is built again without configuring, as an everyday incremental build. The
# last build must pass (EXPECT pass) or stop with the check's message naming
# the file, the include and its module (EXPECT the message's file and module,
# "<file>|<module>").
#   -DWORK=<scratch folder> -DDECLARE_LOW=ON|OFF [-DPLANT=<line>] -DEXPECT=...
cmake_minimum_required(VERSION 3.25)
set(graph "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${graph}/CMakeLists.txt" "${graph}/src" DESTINATION "${WORK}/tests/modulegraph")
file(COPY "${graph}/../../cmake/Modules.cmake" "${graph}/../../cmake/CheckIncludes.cmake"
     DESTINATION "${WORK}/cmake")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  message(STATUS "${what}: ${rc}")
endfunction()

run(configure "${CMAKE_COMMAND}" -S "${WORK}/tests/modulegraph" -B "${WORK}/build" -G Ninja -DDECLARE_LOW=${DECLARE_LOW})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The graph does not configure:\n${out}")
endif()
run(build "${CMAKE_COMMAND}" --build "${WORK}/build")
if(DEFINED PLANT)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The graph does not build before the include is planted:\n${out}")
  endif()
  file(APPEND "${WORK}/tests/modulegraph/src/low/low.h" "${PLANT}\n")
  run("build after planting ${PLANT}" "${CMAKE_COMMAND}" --build "${WORK}/build")
endif()

if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The build stopped:\n${out}")
  endif()
else()
  string(REPLACE "|" ";" expected "${EXPECT}")
  list(GET expected 0 file)
  list(GET expected 1 module)
  if(rc EQUAL 0)
    message(FATAL_ERROR "The build passed an undeclared include:\n${out}")
  endif()
  if(NOT out MATCHES "includes modules it may not use:\n(  [^\n]*\n)*  src/${file}: [^\n]* \\(module ${module}\\)\n")
    message(FATAL_ERROR "The build stopped without naming ${file} and module ${module}:\n${out}")
  endif()
endif()
