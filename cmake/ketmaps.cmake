# ketmaps: writes readmaps.dat and writmaps.dat for a local code page from the built-in table
# of character sets (config/charset_table) through iconv.
add_executable(ketmaps ${PROJECT_SOURCE_DIR}/apps/ketmaps/main.cc)
target_link_libraries(ketmaps PRIVATE ketlo)
install(TARGETS ketmaps RUNTIME DESTINATION bin)

# The character-set tests read back map files that ketmaps wrote. The tests' targets are made
# after this file is read, hence the deferred call.
function(ketlo_ketmaps_for_tests)
  foreach(room config message)
    if(TARGET ${room}_tests)
      add_dependencies(${room}_tests ketmaps)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ketlo_ketmaps_for_tests)
