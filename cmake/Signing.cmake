# Authenticode signing with osslsigncode.
#
# tamsel_sign_file(OUTPUT <signed.exe> INPUT <file.exe> SUBJECT <common name>
#                  [EXPIRED] [DEPENDS <targets or files>...])
#   Signs a copy of INPUT with a throwaway self-signed certificate of that subject,
#   generated once per build folder. For tests and development builds.
#
# Release builds sign with the maker's own certificate instead: set TAMSEL_SIGN_CERT and
# TAMSEL_SIGN_KEY (PEM files; TAMSEL_SIGN_PASS for an encrypted key) in the environment
# when configuring. No key is ever kept in the source tree.
find_program(OSSLSIGNCODE_EXECUTABLE osslsigncode REQUIRED)
set(TAMSEL_CERT_DIR ${CMAKE_BINARY_DIR}/certs)
set(TAMSEL_MAKER_NAME "Quorvex Software Technology Co., Ltd.")

function(tamsel_sign_file)
  cmake_parse_arguments(S "EXPIRED" "OUTPUT;INPUT;SUBJECT" "DEPENDS" ${ARGN})
  string(MAKE_C_IDENTIFIER "${S_SUBJECT}" slug)
  string(MD5 hash "${S_SUBJECT}")
  string(SUBSTRING "${hash}" 0 8 hash)
  set(kind valid)
  if(S_EXPIRED)
    set(kind expired)
  endif()
  set(dir ${TAMSEL_CERT_DIR}/${slug}_${hash}_${kind})
  get_filename_component(out_dir ${S_OUTPUT} DIRECTORY)
  # Ninja makes an output's folder itself; the Makefile generators do not.
  add_custom_command(
    OUTPUT ${S_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-cert.sh ${dir} "${S_SUBJECT}" ${kind}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${S_OUTPUT}
    COMMAND ${OSSLSIGNCODE_EXECUTABLE} sign -certs ${dir}/cert.pem -key ${dir}/key.pem
            -h sha256 -n "${S_SUBJECT}" -in ${S_INPUT} -out ${S_OUTPUT} > /dev/null
    DEPENDS ${S_INPUT} ${S_DEPENDS} ${PROJECT_SOURCE_DIR}/scripts/make-cert.sh
    COMMENT "Signing ${S_OUTPUT} as \"${S_SUBJECT}\""
    VERBATIM)
endfunction()

# Signs a shipped program in place after linking: with the maker's certificate when the
# environment gives one, else with a development certificate in the maker's English name.
function(tamsel_sign_target target)
  if(DEFINED ENV{TAMSEL_SIGN_CERT} AND DEFINED ENV{TAMSEL_SIGN_KEY})
    set(cert $ENV{TAMSEL_SIGN_CERT})
    set(key $ENV{TAMSEL_SIGN_KEY})
    set(pass)
    if(DEFINED ENV{TAMSEL_SIGN_PASS})
      set(pass -pass $ENV{TAMSEL_SIGN_PASS})
    endif()
    set(make_cert)
  else()
    set(dir ${TAMSEL_CERT_DIR}/development)
    set(cert ${dir}/cert.pem)
    set(key ${dir}/key.pem)
    set(pass)
    set(make_cert COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-cert.sh ${dir} "${TAMSEL_MAKER_NAME}")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    ${make_cert}
    COMMAND ${OSSLSIGNCODE_EXECUTABLE} sign -certs ${cert} -key ${key} ${pass} -h sha256
            -n $<TARGET_FILE_BASE_NAME:${target}> -in $<TARGET_FILE:${target}>
            -out $<TARGET_FILE:${target}>.signed > /dev/null
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${target}>.signed $<TARGET_FILE:${target}>
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
