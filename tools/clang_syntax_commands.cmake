# Writes to OUT one shell command a line, each having clang (CLANG) parse
# one source of the project under src/ or tests/fuzz/ with the flags the
# build gives it, as read from the build's compile_commands.json (IN); the
# project lies in SOURCE_DIR. Only parsed: no object is written, warnings
# are g++'s business, and string literals stay UTF-8, since clang cannot
# turn them into GB18030 (tools/fuzz.sh converts the files for that).
#   cmake -DIN=... -DOUT=... -DSOURCE_DIR=... -DCLANG=clang++-14 -P clang_syntax_commands.cmake
file(READ "${IN}" json)
string(JSON count LENGTH "${json}")
set(lines "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON source GET "${json}" ${i} file)
    if(NOT source MATCHES "^${SOURCE_DIR}/(src|tests/fuzz)/.*\\.cpp$")
      continue()
    endif()
    string(JSON folder GET "${json}" ${i} directory)
    string(JSON command GET "${json}" ${i} command)
    # The compiler is the first word. (A "^" in REGEX REPLACE anchors again
    # after every match, so it cannot replace one word at the start.)
    string(FIND "${command}" " " space)
    string(SUBSTRING "${command}" ${space} -1 command)
    string(PREPEND command "${CLANG}")
    string(REPLACE " -fexec-charset=GB18030" "" command "${command}")
    string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
    string(REPLACE " -c " " -fsyntax-only -w -fno-crash-diagnostics " command "${command}")
    string(APPEND lines "cd \"${folder}\" && ${command}\n")
  endforeach()
endif()
file(WRITE "${OUT}" "${lines}")
