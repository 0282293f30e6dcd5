# fdbpack links nothing of the program but the find-database format it shares with it, and
# the version text with its build stamp.
add_executable(fdbpack ${PROJECT_SOURCE_DIR}/apps/fdbpack/main.cc
                       ${PROJECT_SOURCE_DIR}/apps/fdbpack/fdbpack.cc
                       ${PROJECT_SOURCE_DIR}/src/search/fdb_format.cc
                       ${PROJECT_SOURCE_DIR}/src/core/version.cc ${KETLO_BUILD_DATE_FILE})
target_include_directories(fdbpack PRIVATE ${PROJECT_SOURCE_DIR}/src)
install(TARGETS fdbpack RUNTIME DESTINATION bin)

# The search tests run the packer; the tests' targets are made after this file is read.
function(ketlo_fdbpack_test_dependency)
  if(TARGET search_tests)
    add_dependencies(search_tests fdbpack)
  endif()
endfunction()
cmake_language(DEFER CALL ketlo_fdbpack_test_dependency)
