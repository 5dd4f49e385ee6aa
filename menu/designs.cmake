# The menu designs, from designs.txt: DESIGN_PICTURES, the picture list's rows of the
# design backgrounds (display/pictures.cmake), and design_table.inc, which
# menu/designs.h includes: the count, each design's settings, chooser line, switch
# GoMenu<n> and picture routine Menu<n>. Included by the top CMakeLists.txt before the
# layers, since display and menu both build on it. A row the table cannot hold stops
# the configuration with its line number.
#
# Alone, for the tests: cmake -DTABLE=designs.txt -DOUT=design_table.inc -P menu/designs.cmake
if(DEFINED CMAKE_SCRIPT_MODE_FILE)
  set(designs_txt ${TABLE})
  set(designs_inc ${OUT})
else()
  set(designs_txt ${CMAKE_SOURCE_DIR}/menu/designs.txt)
  set(designs_inc ${CMAKE_BINARY_DIR}/menu/generated/menu/design_table.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${designs_txt})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/text_table.cmake)

# In a function, so that only DESIGN_PICTURES reaches the folders below.
function(read_designs)
  read_text_table(${designs_txt} lines)
  set(DESIGN_PICTURES)
  set(switch_names)
  set(picture_names)
  set(design_count 0)
  set(settings "")
  set(chooser_lines "")
  set(switches "")
  set(line_number 0)
  set(number "([0-9]+) +")
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    # A row: n, the art rows first-last, nine settings, the line (CMake keeps nine
    # matches, so the settings come in two parts).
    set(values "")
    if(line MATCHES "^${number}([0-9]+)-${number}(.+)$")
      set(n ${CMAKE_MATCH_1})
      set(first ${CMAKE_MATCH_2})
      set(last ${CMAKE_MATCH_3})
      set(rest "${CMAKE_MATCH_4}")
      if(rest MATCHES "^${number}${number}${number}${number}${number}(.+)$")
        set(tblocy ${CMAKE_MATCH_3})
        set(values "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5}")
        set(rest "${CMAKE_MATCH_6}")
        if(rest MATCHES "^${number}${number}${number}${number}(.+)$")
          string(APPEND values ", ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
          set(chooser_line "${CMAKE_MATCH_5}")
        else()
          set(values "")
        endif()
      endif()
    endif()
    if(values STREQUAL "")
      message(FATAL_ERROR "${designs_txt}:${line_number}: not a design row: n, the art rows first-last, nine settings, the chooser line")
    endif()
    math(EXPR design_count "${design_count} + 1")
    if(NOT n EQUAL design_count)
      message(FATAL_ERROR "${designs_txt}:${line_number}: design ${n} where design ${design_count} comes next")
    endif()
    string(REPLACE "<open>" "[" shown "${chooser_line}")
    string(REPLACE "<close>" "]" shown "${shown}")
    string(LENGTH "${shown}" length)
    if(NOT length EQUAL 46 OR NOT shown MATCHES "^\\(${n}\\).*\\(${n}\\)$")
      message(FATAL_ERROR "${designs_txt}:${line_number}: the chooser line must be 46 characters with (${n}) at both ends, not ${length}")
    endif()
    if(first LESS 1 OR last LESS first OR NOT tblocy GREATER last)
      message(FATAL_ERROR "${designs_txt}:${line_number}: the art rows ${first}-${last} must lie above the toolbar row ${tblocy}")
    endif()
    text_table_literal("${chooser_line}" "${designs_txt}:${line_number}" literal)
    list(APPEND DESIGN_PICTURES "Menu${n} 50 ${first} ${last} kDesignBackground")
    string(APPEND settings "    {${values}},\n")
    string(APPEND chooser_lines "    ${literal},\n")
    string(APPEND switches "inline void GoMenu${n}() {\n    go_menu(${n});\n}\n")
    list(APPEND switch_names GoMenu${n})
    list(APPEND picture_names Menu${n})
  endforeach()
  if(design_count EQUAL 0)
    message(FATAL_ERROR "${designs_txt}: no designs")
  endif()
  string(REPLACE ";" ", " switch_names "${switch_names}")
  string(REPLACE ";" ", " picture_names "${picture_names}")

  write_if_changed(${designs_inc}
"// Made by menu/designs.cmake from menu/designs.txt, the one table of the menu
// designs: change the table, not this file.
inline constexpr int kDesignCount = ${design_count};
// CENTERX, CENTERY, TBLOCY, TBNormF, TBHighF, TBNormB, TBHighB, SELNorm, SELHighF
inline constexpr DesignSettings kDesignSettings[kDesignCount] = {
${settings}};
inline constexpr const char* kDesignLines[kDesignCount] = {
${chooser_lines}};
${switches}inline constexpr void (*kDesignSwitches[kDesignCount])() = {${switch_names}};
inline constexpr void (*kDesignPictures[kDesignCount])() = {${picture_names}};
")
  set(DESIGN_PICTURES "${DESIGN_PICTURES}" PARENT_SCOPE)
endfunction()
read_designs()
