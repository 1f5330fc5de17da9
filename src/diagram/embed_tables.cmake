# Writes OUT, a C++ source defining ARRAY, an array of EmbeddedTable
# (INCLUDE declares it) holding the bytes of every file in FILES, unconverted,
# under the file's name without its folder, and ending with an entry whose
# name is null. The bytes go in with the assembler's .incbin: a string literal
# would pass through the GB18030 exec charset, and the files hold characters
# GBK lacks.
set(body "")
set(entries "")
set(index 0)
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(SIZE ${path} size)
  set(symbol "ohm_${ARRAY}_${index}")
  string(APPEND body "__asm__(\".section .rodata\\n.global ${symbol}\\n${symbol}:\\n.incbin \\\"${path}\\\"\\n"
                     ".byte 0\\n.previous\\n\");\nextern \"C\" const char ${symbol}[];\n")
  string(APPEND entries "    {\"${name}\", std::string_view(${symbol}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT} "// Generated from the table files; do not edit.\n#include \"${INCLUDE}\"\n\n${body}\n"
                  "namespace ohm {\n\nextern const EmbeddedTable ${ARRAY}[];\nconst EmbeddedTable ${ARRAY}[] = {\n${entries}    {nullptr, {}},\n};\n\n}  // namespace ohm\n")
