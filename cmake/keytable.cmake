# keytable: the key map tables of README.md, written from share/ketkeys.cfg and the command
# descriptions of docs/configuration.md. After changing the key file, write them again with
#   cmake --build <build dir> --target readme-keys
# (a test fails while the README and the key file disagree).
add_library(keytable_core STATIC ${PROJECT_SOURCE_DIR}/tools/keytable/key_table.cc)
target_include_directories(keytable_core PUBLIC ${PROJECT_SOURCE_DIR}/tools)
add_executable(keytable ${PROJECT_SOURCE_DIR}/tools/keytable/main.cc)
target_link_libraries(keytable PRIVATE keytable_core)

add_custom_target(readme-keys
  COMMAND keytable ${PROJECT_SOURCE_DIR}/share/ketkeys.cfg ${PROJECT_SOURCE_DIR}/docs/configuration.md
          ${PROJECT_SOURCE_DIR}/README.md
  DEPENDS keytable
  COMMENT "Writing the key map of README.md from share/ketkeys.cfg"
  VERBATIM)

function(ketlo_link_keytable_tests)
  if(TARGET install_tests)
    target_link_libraries(install_tests PRIVATE keytable_core)
  endif()
endfunction()
cmake_language(DEFER CALL ketlo_link_keytable_tests)
