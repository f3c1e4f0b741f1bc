# Writes OUT: the bytes of IN as the array SYMBOL and its size SYMBOLSize.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " body "${body}")
file(WRITE ${OUT} "// Written by the build from ${IN}.\n#include <cstddef>\n\n"
  "extern const unsigned char ${SYMBOL}[] = {\n  ${body}\n};\n"
  "extern const size_t ${SYMBOL}Size = ${bytes};\n")
