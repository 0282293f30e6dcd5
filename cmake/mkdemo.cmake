# mkdemo: writes the demo configuration's message bases (examples/demo) from their plain text
# description (examples/demo/demo.txt) through the message-base layer.
#
# The bases are kept in the source tree, so that `make demo` and the end-to-end test only copy
# examples/demo. After changing demo.txt (or share/ketkeys.cfg, of which the demo keeps a
# copy), write them again with
#   cmake --build <build dir> --target demo-bases
# (the demo tests fail while the committed files and their sources disagree).
add_library(mkdemo_core STATIC
  ${PROJECT_SOURCE_DIR}/tools/mkdemo/description.cc
  ${PROJECT_SOURCE_DIR}/tools/mkdemo/bases.cc)
target_include_directories(mkdemo_core PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(mkdemo_core PUBLIC ketlo)

add_executable(mkdemo ${PROJECT_SOURCE_DIR}/tools/mkdemo/main.cc)
target_link_libraries(mkdemo PRIVATE mkdemo_core)

set(KETLO_DEMO_SCRATCH ${CMAKE_BINARY_DIR}/demo-bases)
add_custom_target(demo-bases
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KETLO_DEMO_SCRATCH}
  COMMAND mkdemo ${PROJECT_SOURCE_DIR}/examples/demo/demo.txt ${KETLO_DEMO_SCRATCH}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KETLO_DEMO_SCRATCH} ${PROJECT_SOURCE_DIR}/examples/demo
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/share/ketkeys.cfg ${PROJECT_SOURCE_DIR}/examples/demo
  DEPENDS mkdemo
  COMMENT "Writing the demo bases into examples/demo"
  VERBATIM)

# The demo tests read the description with the tool's own reader and run the tool. The tests'
# targets are made after this file is read, hence the deferred call.
function(ketlo_link_demo_tests)
  if(TARGET demo_tests)
    target_link_libraries(demo_tests PRIVATE mkdemo_core)
    add_dependencies(demo_tests mkdemo)
  endif()
endfunction()
cmake_language(DEFER CALL ketlo_link_demo_tests)
