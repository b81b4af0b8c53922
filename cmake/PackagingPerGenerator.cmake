# Read by cpack for each generator: the ZIP holds the folder itself, named Tamsel as it
# lies in the browser's folder.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX /Tamsel)
endif()
