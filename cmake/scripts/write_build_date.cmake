# Writes OUTPUT, the build date file (see cmake/build_date.cmake). SOURCE_DATE_EPOCH, when set,
# gives the date instead of the clock, for reproducible builds.
string(TIMESTAMP date "%b %d %Y")
string(TIMESTAMP time "%H:%M:%S")
file(WRITE ${OUTPUT}
     "// Written by the build (cmake/scripts/write_build_date.cmake).\n"
     "#include \"core/build_date.h\"\n\n"
     "namespace ketlo {\n\n"
     "const char* const kBuildDate = \"${date}\";\n"
     "const char* const kBuildTime = \"${time}\";\n\n"
     "}  // namespace ketlo\n")
