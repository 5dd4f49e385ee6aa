# Reading the hand-written tables the build turns into C++ (program/catalogue.txt,
# menu/designs.txt).

# The table's lines as a list: comments blanked, their lines kept so that line numbers
# hold; square brackets as <open> and <close>, since CMake lists group by them. A
# semicolon, which would split a line, stops the configuration.
function(read_text_table path out)
  file(READ ${path} text)
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  if(text MATCHES ";")
    message(FATAL_ERROR "${path}: a semicolon, which the table cannot hold")
  endif()
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Text of a table line as a C string literal, its brackets back; anything but
# printable ASCII stops the configuration, naming `where`.
function(text_table_literal text where out)
  if(NOT text MATCHES "^[ -~]+$")
    message(FATAL_ERROR "${where}: text must be printable ASCII")
  endif()
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Writes `content` to `path` only when it differs, so that what includes an unchanged
# table is not built again.
function(write_if_changed path content)
  file(WRITE ${path}.new "${content}")
  configure_file(${path}.new ${path} COPYONLY)
endfunction()
