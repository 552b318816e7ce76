# One case of the module rule (cmake/Modules.cmake) on the three-module graph
# of this folder, run by ctest as a script: configures a fresh copy of the
# graph (mid declaring low or not, DECLARE_LOW) in a temporary folder of its
# own, removed at the end, and builds it; with PLANT set, that build must
# pass, PLANT is added as a line to src/low/low.h, or to the header PLANT_IN
# names under src/ ("<br>" in it a line break) and the tree is built again without configuring, as an everyday
# incremental build. The last build must pass (EXPECT pass), stop with the
# check's message naming the file, the include and its module (EXPECT the
# message's file and module, "<file>|<module>"; "<file>|unreadable" for an
# include the check cannot resolve), or stop as the compiler finds no such header (EXPECT
# "missing|<header>"). FOLDERS, when given, is what each module's include
# folder must hold after the configuration: "<module>:<header>,<header>+...".
#   -DDECLARE_LOW=ON|OFF [-DPLANT=<line> [-DPLANT_IN=<header>]] -DEXPECT=... [-DFOLDERS=...]
cmake_minimum_required(VERSION 3.25)
set(graph "${CMAKE_CURRENT_LIST_DIR}")
foreach(base "$ENV{TMPDIR}" "$ENV{TEMP}" "/tmp")
  if(base AND IS_DIRECTORY "${base}")
    break()
  endif()
endforeach()
string(RANDOM LENGTH 12 tag)
set(WORK "${base}/velmora-modulegraph-${tag}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${graph}/CMakeLists.txt" "${graph}/src" "${graph}/engine" DESTINATION "${WORK}/tests/modulegraph")
file(COPY "${graph}/../../cmake/Modules.cmake" "${graph}/../../cmake/CheckIncludes.cmake"
     DESTINATION "${WORK}/cmake")

# Ends the case with a failure, the temporary folder removed first.
function(fail text)
  file(REMOVE_RECURSE "${WORK}")
  message(FATAL_ERROR "${text}")
endfunction()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  message(STATUS "${what}: ${rc}")
endfunction()

run(configure "${CMAKE_COMMAND}" -S "${WORK}/tests/modulegraph" -B "${WORK}/build" -G Ninja -DDECLARE_LOW=${DECLARE_LOW})
if(NOT rc EQUAL 0)
  fail("The graph does not configure:\n${out}")
endif()
if(DEFINED FOLDERS)
  string(REPLACE "+" ";" entries "${FOLDERS}")
  foreach(entry ${entries})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 module)
    list(GET parts 1 headers)
    string(REPLACE "," ";" expected "${headers}")
    set(folder "${WORK}/build/modules/include/${module}")
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT present)
    list(SORT expected)
    if(NOT present STREQUAL expected)
      fail("The include folder of ${module} holds \"${present}\" instead of \"${expected}\"")
    endif()
  endforeach()
endif()
run(build "${CMAKE_COMMAND}" --build "${WORK}/build")
if(DEFINED PLANT)
  if(NOT rc EQUAL 0)
    fail("The graph does not build before the include is planted:\n${out}")
  endif()
  string(REPLACE "<br>" "\n" planted "${PLANT}")
  # Ninja rebuilds what is older than an input, and takes a header no newer
  # than the outputs as unchanged: a header changed within the clock tick of
  # the first build's last step, or after the clock was set back, would find
  # no work. The changed header is dated a whole second past the newest file
  # of the build.
  if(NOT DEFINED PLANT_IN)
    set(PLANT_IN low/low.h)
  endif()
  set(header "${WORK}/tests/modulegraph/src/${PLANT_IN}")
  file(APPEND "${header}" "${planted}\n")
  file(GLOB_RECURSE built LIST_DIRECTORIES false "${WORK}/build/*")
  set(newest 0)
  foreach(file ${built})
    file(TIMESTAMP "${file}" time "%s" UTC)
    if(time GREATER newest)
      set(newest "${time}")
    endif()
  endforeach()
  math(EXPR later "${newest} + 1")
  find_program(TOUCH touch REQUIRED)
  run("dating the header at ${later}" "${TOUCH}" -d "@${later}" "${header}")
  file(TIMESTAMP "${header}" dated "%s" UTC)
  if(NOT rc EQUAL 0 OR NOT dated GREATER newest)
    fail("The changed header could not be dated past the first build (${dated}, ${newest}):\n${out}")
  endif()
  run("build after planting ${PLANT}" "${CMAKE_COMMAND}" --build "${WORK}/build")
endif()

if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0)
    fail("The build stopped:\n${out}")
  endif()
else()
  string(REPLACE "|" ";" expected "${EXPECT}")
  list(GET expected 0 file)
  list(GET expected 1 module)
  if(rc EQUAL 0)
    fail("The build passed an undeclared include:\n${out}")
  endif()
  if(file STREQUAL "missing")
    if(NOT out MATCHES "${module}: No such file|'${module}' file not found")
      fail("The build stopped, but not on a missing ${module}:\n${out}")
    endif()
  elseif(NOT out MATCHES "includes modules it may not use:\n(  [^\n]*\n)*  src/${file}: [^\n]* \\((module ${module}[):]|${module}:)")
    fail("The build stopped without naming ${file} and module ${module}:\n${out}")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
