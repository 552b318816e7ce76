# The database a new file starts from: the program's own structure code builds
# it once at build time (tools/newdatabase), and the library vel_dbtemplate
# carries it as the resource ":/db/newdatabase.db". A program that links
# vel_dbtemplate copies it for every new database; one that does not runs the
# structure steps itself.
add_executable(make_new_database "${CMAKE_SOURCE_DIR}/tools/newdatabase/make_new_database.cpp")
target_include_directories(make_new_database PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(make_new_database PRIVATE vel_db)

set(VELMORA_NEW_DATABASE "${CMAKE_BINARY_DIR}/newdatabase/newdatabase.db")
add_custom_command(
  OUTPUT "${VELMORA_NEW_DATABASE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/newdatabase"
  COMMAND make_new_database "${VELMORA_NEW_DATABASE}"
  DEPENDS make_new_database
  COMMENT "Building the new database"
  VERBATIM)

add_library(vel_dbtemplate STATIC "${CMAKE_SOURCE_DIR}/tools/newdatabase/dbtemplate.cpp")
qt_add_resources(vel_dbtemplate new_database
  PREFIX "/db"
  BASE "${CMAKE_BINARY_DIR}/newdatabase"
  OPTIONS -no-compress
  FILES "${VELMORA_NEW_DATABASE}")
set(VELMORA_MODULE_TARGETS ${VELMORA_MODULE_TARGETS} vel_dbtemplate CACHE INTERNAL "")
