# Manual pages: the programs' pages are written by hand in man/; ketlo.cfg(5) is made at build
# time from docs/configuration.md and the roff frame man/ketlo.cfg.5.in by tools/mkman, so that
# the page and the document are one source.
add_library(mkman_core STATIC ${PROJECT_SOURCE_DIR}/tools/mkman/man_from_markdown.cc)
target_include_directories(mkman_core PUBLIC ${PROJECT_SOURCE_DIR}/tools)
add_executable(mkman ${PROJECT_SOURCE_DIR}/tools/mkman/main.cc)
target_link_libraries(mkman PRIVATE mkman_core)

set(KETLO_CONFIG_PAGE ${PROJECT_BINARY_DIR}/man/ketlo.cfg.5)
add_custom_command(
  OUTPUT ${KETLO_CONFIG_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND mkman ${PROJECT_SOURCE_DIR}/man/ketlo.cfg.5.in ${PROJECT_SOURCE_DIR}/docs/configuration.md
          ${KETLO_CONFIG_PAGE}
  DEPENDS mkman ${PROJECT_SOURCE_DIR}/man/ketlo.cfg.5.in ${PROJECT_SOURCE_DIR}/docs/configuration.md
  COMMENT "Writing the manual page ketlo.cfg(5)"
  VERBATIM)
add_custom_target(man_pages ALL DEPENDS ${KETLO_CONFIG_PAGE})

set(KETLO_PROGRAM_PAGES ket386 ketmsg fdbpack ketnl ketmaps)
list(TRANSFORM KETLO_PROGRAM_PAGES PREPEND ${PROJECT_SOURCE_DIR}/man/)
list(TRANSFORM KETLO_PROGRAM_PAGES APPEND .1)
install(FILES ${KETLO_PROGRAM_PAGES} DESTINATION share/man/man1)
install(FILES ${KETLO_CONFIG_PAGE} DESTINATION share/man/man5)

# The install tests read the generated page and run the converter's own tests.
function(ketlo_install_tests_need_pages)
  if(TARGET install_tests)
    add_dependencies(install_tests man_pages fdbpack ketnl ketmaps)
    target_link_libraries(install_tests PRIVATE mkman_core)
  endif()
endfunction()
cmake_language(DEFER CALL ketlo_install_tests_need_pages)
