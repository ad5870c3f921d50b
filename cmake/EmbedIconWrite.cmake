# Runs at build time (from cmake/EmbedIcon.cmake): writes PNG's bytes as a C++ source to OUT.
file(READ ${PNG} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from the program's icon by cmake/EmbedIconWrite.cmake.\n"
  "extern \"C\" {\nextern const unsigned char clv_builtin_icon_png[] = {\n${bytes}\n};\n"
  "extern const unsigned long clv_builtin_icon_png_size = ${size};\n}\n")
