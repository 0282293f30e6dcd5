# The build date and time that -v shows live in one small generated file,
# <build>/generated/build_date.cc. It is written again only when a source of the library
# changed, so that a `make` with nothing to do compiles nothing, and configuring again leaves
# every object alone (a date in the compile flags made each configure step rebuild the library).
file(GLOB_RECURSE KETLO_BUILD_DATE_INPUTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cc
     ${PROJECT_SOURCE_DIR}/src/*.h)
set(KETLO_BUILD_DATE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/scripts/write_build_date.cmake)
set(KETLO_BUILD_DATE_FILE ${PROJECT_BINARY_DIR}/generated/build_date.cc)
add_custom_command(
  OUTPUT ${KETLO_BUILD_DATE_FILE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${KETLO_BUILD_DATE_FILE} -P ${KETLO_BUILD_DATE_SCRIPT}
  DEPENDS ${KETLO_BUILD_DATE_INPUTS} ${KETLO_BUILD_DATE_SCRIPT}
  COMMENT "Stamping the build date"
  VERBATIM)
target_sources(ketlo PRIVATE ${KETLO_BUILD_DATE_FILE})
