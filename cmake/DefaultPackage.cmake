# Our own reference-data package: a script in tools/defaultpackage writes it
# from its data tables at build time, and the import module carries it as the
# resource ":/import/defaultpackage.zip".
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VELMORA_DEFAULT_PACKAGE_DIR "${CMAKE_SOURCE_DIR}/tools/defaultpackage")
set(VELMORA_DEFAULT_PACKAGE "${CMAKE_BINARY_DIR}/defaultpackage/defaultpackage.zip")
file(GLOB default_package_data CONFIGURE_DEPENDS "${VELMORA_DEFAULT_PACKAGE_DIR}/data/*")

add_custom_command(
  OUTPUT "${VELMORA_DEFAULT_PACKAGE}"
  COMMAND Python3::Interpreter "${VELMORA_DEFAULT_PACKAGE_DIR}/make_default_package.py" "${VELMORA_DEFAULT_PACKAGE}"
  DEPENDS "${VELMORA_DEFAULT_PACKAGE_DIR}/make_default_package.py" ${default_package_data}
  COMMENT "Writing the default reference-data package"
  VERBATIM)

qt_add_resources(vel_import default_package
  PREFIX "/import"
  BASE "${CMAKE_BINARY_DIR}/defaultpackage"
  OPTIONS -no-compress
  FILES "${VELMORA_DEFAULT_PACKAGE}")
