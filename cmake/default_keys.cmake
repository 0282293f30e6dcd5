# The default key file share/ketkeys.cfg, built into the program so that `ket386 --init` can
# write it wherever ket386 runs from (installed or not).
set(KETLO_DEFAULT_KEYS_FILE ${PROJECT_BINARY_DIR}/generated/default_keys.cc)
add_custom_command(
  OUTPUT ${KETLO_DEFAULT_KEYS_FILE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/share/ketkeys.cfg
          -DOUTPUT=${KETLO_DEFAULT_KEYS_FILE} -DNAME=kDefaultKeyFile -DHEADER=app/default_keys.h
          -P ${PROJECT_SOURCE_DIR}/cmake/scripts/embed_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/share/ketkeys.cfg ${PROJECT_SOURCE_DIR}/cmake/scripts/embed_text.cmake
  COMMENT "Building the default key file into the program"
  VERBATIM)
target_sources(ketlo PRIVATE ${KETLO_DEFAULT_KEYS_FILE})
