# The help compiler and the help file: tools/helpc turns help/ketlo-help.txt into ketlo.hlp in
# the build directory, which is installed beside the sample configuration.
add_executable(helpc ${PROJECT_SOURCE_DIR}/tools/helpc/helpc.cc)
target_link_libraries(helpc PRIVATE ketlo)

set(KETLO_HELP_SOURCE ${PROJECT_SOURCE_DIR}/help/ketlo-help.txt)
set(KETLO_HELP_FILE ${PROJECT_BINARY_DIR}/ketlo.hlp)
add_custom_command(
  OUTPUT ${KETLO_HELP_FILE}
  COMMAND helpc ${KETLO_HELP_SOURCE} ${KETLO_HELP_FILE}
  DEPENDS helpc ${KETLO_HELP_SOURCE}
  COMMENT "Compiling the help file ketlo.hlp")
add_custom_target(help_file ALL DEPENDS ${KETLO_HELP_FILE})
# Everything that depends on the program (the tests, the demo) finds the help file built.
add_dependencies(ket386 help_file)

install(FILES ${KETLO_HELP_FILE} DESTINATION share/ketlo)
