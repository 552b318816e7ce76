# Run when a test's source or a fixture of its folder changed: the modules
# the files include now (cmake/TestModules.cmake) must be the ones the test
# was configured to link. When they name one it does not link, the
# configuration is marked out of date (RERUN, which the configuration
# depends on) and the build stops here, so the next build configures again
# and links the test with it; one no longer named only marks it. An edit
# that keeps the includes costs no configuration.
#   cmake -DTEST=<name> -DKNOWN=<module names> -DLINKED=<vel_ targets>
#         -DFILES=<source;fixtures> -DRERUN=<file> -DSTAMP=<file> -P CheckTestModules.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/TestModules.cmake")
# Lists come with commas for semicolons, as one argument each.
string(REPLACE "," ";" KNOWN "${KNOWN}")
string(REPLACE "," ";" LINKED "${LINKED}")
string(REPLACE "," ";" FILES "${FILES}")
velmora_included_modules(now "${KNOWN}" ${FILES})
set(missing ${now})
list(REMOVE_ITEM missing ${LINKED})
if(missing)
  file(TOUCH "${RERUN}")
  string(REPLACE ";" " " shown "${missing}")
  message(FATAL_ERROR "${TEST}: its includes now name the modules ${shown} as well; "
                      "the build configures again and links them at the next run: build again.")
endif()
if(NOT now STREQUAL LINKED)
  file(TOUCH "${RERUN}")  # a module no longer used: the next build links without it
endif()
file(TOUCH "${STAMP}")
