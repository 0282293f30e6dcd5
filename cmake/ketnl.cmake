# ketnl: compiles a raw nodelist into the FD-style indexes the look-ups read, and looks names
# and addresses up in them from the command line (apps/ketnl).
file(GLOB KETNL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/apps/ketnl/*.cc)
add_executable(ketnl ${KETNL_SOURCES})
target_link_libraries(ketnl PRIVATE ketlo)
install(TARGETS ketnl RUNTIME DESTINATION bin)

# The nodelist, demo and end-to-end tests run ketnl; the tests' targets are made after this
# file is read.
function(ketlo_ketnl_test_dependency)
  foreach(tests nodelist_tests demo_tests e2e_tests)
    if(TARGET ${tests})
      add_dependencies(${tests} ketnl)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ketlo_ketnl_test_dependency)
