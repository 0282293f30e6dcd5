# Writes OUTPUT, a C++ file that holds the bytes of INPUT as the array NAME of namespace ketlo
# (with NAME##Size its length), declared by HEADER (see cmake/default_keys.cmake).
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${bytes}")
# 32 bytes (128 characters of escapes) to a line.
string(REGEX REPLACE "(................................................................................................................................)"
       "\\1\"\n    \"" escaped "${escaped}")
file(WRITE ${OUTPUT}
     "// Written by the build (cmake/scripts/embed_text.cmake) from ${INPUT}.\n"
     "#include \"${HEADER}\"\n\n"
     "namespace ketlo {\n\n"
     "const char ${NAME}[] =\n    \"${escaped}\";\n"
     "const unsigned long ${NAME}Size = ${size};\n\n"
     "}  // namespace ketlo\n")
