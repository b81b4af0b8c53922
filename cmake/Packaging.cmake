# What ships: the programs' resources (manifest, version information, icon), their
# signatures, the install layout and the packages.
#
# Install layout: one folder holding Tamsel.exe, Warvel.exe, DuiLib.dll and skin/, which
# lies inside the browser's folder (Zelvo\Tamsel). `cpack` makes a ZIP of that folder and
# an NSIS installer that puts it in $PROGRAMFILES\Zelvo\Tamsel by default.
set(TAMSEL_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/resources)

# Adds resources/<name>.rc to a target defined in another directory. windres does not
# report the files a script pulls in, so the manifest and the icon are listed by hand.
function(tamsel_add_resources target name)
  set(rc ${TAMSEL_RESOURCE_DIR}/${name}.rc)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${TAMSEL_RESOURCE_DIR}/${name}.manifest;${TAMSEL_RESOURCE_DIR}/${name}.ico"
    COMPILE_OPTIONS "-I${TAMSEL_RESOURCE_DIR}")
endfunction()

# Signs the target's output as part of its link step (see scripts/sign-after-link.sh):
# with the maker's certificate when TAMSEL_SIGN_CERT and TAMSEL_SIGN_KEY are set at
# configure time, else with a development certificate in the maker's English name.
function(tamsel_sign_when_linked target)
  if(DEFINED ENV{TAMSEL_SIGN_CERT} AND DEFINED ENV{TAMSEL_SIGN_KEY})
    set(cert $ENV{TAMSEL_SIGN_CERT})
    set(key $ENV{TAMSEL_SIGN_KEY})
    set(dev_dir "")
  else()
    set(dev_dir ${TAMSEL_CERT_DIR}/development)
    set(cert ${dev_dir}/cert.pem)
    set(key ${dev_dir}/key.pem)
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
    bash ${PROJECT_SOURCE_DIR}/scripts/sign-after-link.sh ${OSSLSIGNCODE_EXECUTABLE} ${cert} ${key}
    "${dev_dir}" "${TAMSEL_MAKER_NAME}" --)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/sign-after-link.sh)
endfunction()

tamsel_add_resources(Tamsel tamsel)
# Signed as well: the guardian starts it again only after the same publisher check.
tamsel_sign_when_linked(Tamsel)
install(TARGETS Tamsel RUNTIME DESTINATION .)
tamsel_add_resources(Warvel warvel)
tamsel_sign_when_linked(Warvel)
install(TARGETS Warvel RUNTIME DESTINATION .)
# The DLL only: its import library is for building, not for running.
install(FILES $<TARGET_FILE:DuiLib> DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/skin/ DESTINATION skin)

set(CPACK_PACKAGE_NAME Tamsel)
set(CPACK_PACKAGE_VENDOR "${TAMSEL_MAKER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tamsel, the kid desktop of the Zelvo browser")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Tamsel-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Zelvo\\\\Tamsel")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Zelvo Tamsel")
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES OFF)  # a stripped Warvel.exe would lose its signature

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
set(CPACK_NSIS_DISPLAY_NAME Tamsel)
set(CPACK_NSIS_PACKAGE_NAME Tamsel)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_ICON ${TAMSEL_RESOURCE_DIR}/tamsel.ico)
set(CPACK_NSIS_MUI_UNIICON ${TAMSEL_RESOURCE_DIR}/tamsel.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME Tamsel.exe)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingPerGenerator.cmake)
include(CPack)
