# The catalogue tables of the reader (TBStrings, TBLOCX, NumSelect, SELStrings, TextOff
# and the kind of each item), written from catalogue.txt into catalogue_table.inc,
# which catalogue.h includes. A line the table cannot hold stops the configuration
# with its line number.
#
# Included by program/CMakeLists.txt; alone, for the tests:
#   cmake -DTABLE=catalogue.txt -DOUT=catalogue_table.inc -P program/catalogue.cmake
if(DEFINED CMAKE_SCRIPT_MODE_FILE)
  set(catalogue_txt ${TABLE})
  set(catalogue_inc ${OUT})
else()
  set(catalogue_txt ${CMAKE_CURRENT_SOURCE_DIR}/catalogue.txt)
  set(catalogue_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/program/catalogue_table.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${catalogue_txt})
endif()
# What a section's pull-down can hold.
set(catalogue_max_items 11)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/text_table.cmake)
read_text_table(${catalogue_txt} lines)

function(catalogue_fault line_number message)
  message(FATAL_ERROR "${catalogue_txt}:${line_number}: ${message}")
endfunction()

set(sections 0)
set(items 0)
set(line_number 0)
set(tb_strings)
set(tb_locx)
set(num_select)
# Per section s: count_s items, and the text of its captions, offsets and kinds.
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^section +([0-9]+) +(.+)$")
    math(EXPR sections "${sections} + 1")
    set(s ${sections})
    list(APPEND tb_locx ${CMAKE_MATCH_1})
    text_table_literal("${CMAKE_MATCH_2}" "${catalogue_txt}:${line_number}" caption)
    list(APPEND tb_strings "${caption}")
    set(count_${s} 0)
    set(captions_${s} "")
    set(offsets_${s} "")
    set(kinds_${s} "")
    continue()
  endif()
  if(NOT line MATCHES "^(article|ansi|picture|design) +([0-9]+|-) +(.+)$")
    catalogue_fault(${line_number}
      "neither \"section COLUMN CAPTION\" nor \"KIND OFFSET CAPTION\" (KIND article, ansi, picture or design)")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(offset ${CMAKE_MATCH_2})
  text_table_literal("${CMAKE_MATCH_3}" "${catalogue_txt}:${line_number}" caption)
  if(sections EQUAL 0)
    catalogue_fault(${line_number} "an item before the first section")
  endif()
  if(kind MATCHES "^(article|ansi)$")
    if(offset STREQUAL "-")
      catalogue_fault(${line_number} "an ${kind} item reads a record: it needs an offset")
    endif()
    if(offset GREATER 2147483646)
      catalogue_fault(${line_number} "the offset does not fit the reader's 32 bits")
    endif()
  elseif(NOT offset STREQUAL "-")
    catalogue_fault(${line_number} "a ${kind} item reads no record: its offset is \"-\"")
  else()
    set(offset 0)
  endif()
  math(EXPR items "${items} + 1")
  math(EXPR count_${s} "${count_${s}} + 1")
  if(count_${s} GREATER catalogue_max_items)
    catalogue_fault(${line_number} "more than ${catalogue_max_items} items in one section")
  endif()
  string(SUBSTRING ${kind} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${kind} 1 -1 rest)
  string(APPEND captions_${s} "${caption}, ")
  string(APPEND offsets_${s} "${offset}, ")
  string(APPEND kinds_${s} "ItemKind::k${first}${rest}, ")
endforeach()
if(sections EQUAL 0)
  message(FATAL_ERROR "${catalogue_txt}: no sections")
endif()

# The text of the tables, a section a line with its number and caption as a comment;
# the caption slots beyond a section's items hold empty text.
set(sel "")
set(offsets "")
set(kinds "")
foreach(s RANGE 1 ${sections})
  math(EXPR index "${s} - 1")
  list(GET tb_strings ${index} caption)
  if(count_${s} EQUAL 0)
    message(FATAL_ERROR "${catalogue_txt}: section ${s}, ${caption}, has no items")
  endif()
  list(APPEND num_select ${count_${s}})
  math(EXPR blanks "${catalogue_max_items} - ${count_${s}}")
  if(blanks GREATER 0)
    string(REPEAT "\"\", " ${blanks} padding)
    string(APPEND captions_${s} "${padding}")
  endif()
  string(REGEX REPLACE ", $" "" captions "${captions_${s}}")
  string(REGEX REPLACE " $" "" offsets_${s} "${offsets_${s}}")
  string(REGEX REPLACE " $" "" kinds_${s} "${kinds_${s}}")
  string(APPEND sel "    // ${s} ${caption}\n    {${captions}},\n")
  string(APPEND offsets "    // ${s} ${caption}\n    ${offsets_${s}}\n")
  string(APPEND kinds "    // ${s} ${caption}\n    ${kinds_${s}}\n")
endforeach()
math(EXPR unused "${sections} * ${catalogue_max_items} - ${items}")
if(unused GREATER 0)
  string(REPEAT "0, " ${unused} zeros)
  string(REGEX REPLACE " $" "" zeros "${zeros}")
  string(APPEND offsets "    // numbers without an item\n    ${zeros}\n")
endif()
string(REPLACE ";" ", " tb_strings_text "${tb_strings}")
string(REPLACE ";" ", " tb_locx_text "${tb_locx}")
string(REPLACE ";" ", " num_select_text "${num_select}")

write_if_changed(${catalogue_inc}
"// Made by program/catalogue.cmake from program/catalogue.txt, the one copy of the
// catalogue: change the table, not this file.
inline constexpr int kSections = ${sections};
inline constexpr int kMaxItems = ${catalogue_max_items}; // items a section's pull-down can hold
inline constexpr int kItems = ${items};
inline constexpr const char* TBStrings[kSections] = {${tb_strings_text}};
inline constexpr int16_t TBLOCX[kSections] = {${tb_locx_text}};
inline constexpr int16_t NumSelect[kSections] = {${num_select_text}};
inline constexpr const char* SELStrings[kSections][kMaxItems] = {
${sel}};
inline constexpr int32_t TextOff[kSections * kMaxItems] = {
${offsets}};
inline constexpr ItemKind kItemKinds[kItems] = {
${kinds}};
")
