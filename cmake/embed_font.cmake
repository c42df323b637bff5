# Writes the label font into a C++ source file as a byte array, after checking the file
# against its pinned SHA-256. Run as a script at build time:
#   cmake -DFONT=<ttf> -DDIGEST=<sha256> -DOUTPUT=<cpp> -P embed_font.cmake
file(SHA256 "${FONT}" actual)
if(NOT actual STREQUAL DIGEST)
  message(FATAL_ERROR "${FONT}: SHA-256 ${actual}, expected ${DIGEST}")
endif()
file(READ "${FONT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the initialiser into lines of 32 bytes so the file stays readable by tools.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${FONT} by cmake/embed_font.cmake; do not edit.\n"
  "#include \"printer/goruntu/label_font.hpp\"\n\n"
  "namespace lumbex {\nnamespace {\nconstexpr unsigned char font_bytes[${size}] = {\n${bytes}};\n}\n\n"
  "std::span<const unsigned char> label_font_data() { return font_bytes; }\n\n} // namespace lumbex\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
