# Libraries the Windows build links, built from the Debian source packages that
# scripts/setup.sh unpacks into third_party/.
set(THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/third_party)

function(find_unpacked_source out pattern)
  file(GLOB candidates LIST_DIRECTORIES true ${THIRD_PARTY_DIR}/${pattern})
  list(FILTER candidates EXCLUDE REGEX "\\.(tar\\..*|dsc|orig.*)$")
  if(NOT candidates)
    message(FATAL_ERROR "${pattern} not found under ${THIRD_PARTY_DIR}: run scripts/setup.sh")
  endif()
  list(SORT candidates)
  list(GET candidates -1 dir)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# jsoncpp: static, no tests, no install rules.
find_unpacked_source(JSONCPP_SOURCE_DIR "libjsoncpp-*")
set(JSONCPP_WITH_TESTS OFF CACHE BOOL "" FORCE)
set(JSONCPP_WITH_POST_BUILD_UNITTEST OFF CACHE BOOL "" FORCE)
set(JSONCPP_WITH_PKGCONFIG_SUPPORT OFF CACHE BOOL "" FORCE)
set(JSONCPP_WITH_CMAKE_PACKAGE OFF CACHE BOOL "" FORCE)
set(JSONCPP_WITH_EXAMPLE OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
set(BUILD_OBJECT_LIBS OFF CACHE BOOL "" FORCE)
add_subdirectory(${JSONCPP_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/jsoncpp EXCLUDE_FROM_ALL)

# pugixml: static, no tests, no install rules.
find_unpacked_source(PUGIXML_SOURCE_DIR "pugixml-*")
set(PUGIXML_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PUGIXML_INSTALL OFF CACHE BOOL "" FORCE)
set(PUGIXML_WCHAR_MODE ON CACHE BOOL "" FORCE)
add_subdirectory(${PUGIXML_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/pugixml EXCLUDE_FROM_ALL)

# GoogleTest from Debian's googletest package.
if(TAMSEL_BUILD_TESTS)
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
  # Test code, not the product's: built for a short build, as the tests' own code is.
  target_compile_options(gtest PRIVATE -O1)
  target_compile_options(gtest_main PRIVATE -O1)
endif()
