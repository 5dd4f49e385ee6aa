# The full-screen pictures: the background of each menu design (menu/designs.txt),
# the chooser's, the article viewer's frame and the closing screen. Each routine's
# module is made from picture_routine.cpp.in and includes its table, which
# picture-compile makes from content/pictures/<name>.pic and checks against the areas
# the rest of the reader draws into; a picture that breaks a rule fails the build.
#
# The one list of them: the routine, the rows its text mode shows, the first and last
# row its art may use, and what else the reader draws on it. The build writes it as
# picture_list.inc for the routines' declarations (pictures.h), the compiler's rules,
# the picture sheet and the tests.
set(PICTURES
  ${DESIGN_PICTURES}
  "OpenMenu 50 3 22 kChooserBackground"
  "ShowReader 25 1 23 kReaderFrame"
  "ShowCloser 25 1 22 kClosingScreen")

set(picture_list_dir ${CMAKE_BINARY_DIR}/generated/picture-list)
set(picture_list "// The full-screen pictures, written by display/pictures.cmake.\n")
string(APPEND picture_list
       "// PICTURE(routine, source name, rows shown, first art row, last art row, kind)\n")
set(picture_routines)
set(picture_sources)
set(picture_tables_for_tests "// The pictures' tables, written by display/pictures.cmake.\n")
set(picture_module_dir ${CMAKE_CURRENT_BINARY_DIR}/picture-routines)
foreach(entry ${PICTURES})
  string(REPLACE " " ";" fields "${entry}")
  list(GET fields 0 routine)
  list(GET fields 1 rows)
  list(GET fields 2 first)
  list(GET fields 3 last)
  list(GET fields 4 kind)
  string(TOLOWER ${routine} name)
  string(APPEND picture_list
         "PICTURE(${routine}, \"${name}\", ${rows}, ${first}, ${last}, ${kind})\n")
  list(APPEND picture_routines ${routine})
  # Each routine's module, and its table as the tests define it.
  if(rows EQUAL 50)
    set(mode kMode80x50)
  else()
    set(mode kMode80x25)
  endif()
  configure_file(picture_routine.cpp.in ${picture_module_dir}/${name}.cpp @ONLY)
  list(APPEND picture_sources ${picture_module_dir}/${name}.cpp)
  string(APPEND picture_tables_for_tests "const Table k${routine} = {\n#include \"${name}.inc\"\n};\n")
endforeach()
file(CONFIGURE OUTPUT ${picture_list_dir}/picture_list.inc CONTENT "${picture_list}" @ONLY)
# Every table as `const Table k<routine>`, for tests/pictures.
file(CONFIGURE OUTPUT ${picture_list_dir}/picture_tables_for_tests.inc
     CONTENT "${picture_tables_for_tests}" @ONLY)
# What includes the list links this (picture-compile too, which the tables wait for).
add_library(picture_list INTERFACE)
target_include_directories(picture_list INTERFACE ${picture_list_dir})

set(picture_table_dir ${CMAKE_BINARY_DIR}/generated/pictures)
set(picture_table_files)
foreach(routine ${picture_routines})
  string(TOLOWER ${routine} name)
  set(source ${CMAKE_SOURCE_DIR}/content/pictures/${name}.pic)
  set(table ${picture_table_dir}/${name}.inc)
  add_custom_command(
    OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${picture_table_dir}
    COMMAND picture-compile ${routine} ${source} ${table}
    DEPENDS picture-compile ${source}
    COMMENT "Compiling picture ${name}.pic"
    VERBATIM)
  list(APPEND picture_table_files ${table})
endforeach()
add_custom_target(picture_tables_compiled DEPENDS ${picture_table_files})

# Anything that includes the tables links this: it brings the include folder and
# makes the tables build first.
add_library(picture_tables INTERFACE)
target_include_directories(picture_tables INTERFACE ${picture_table_dir})
add_dependencies(picture_tables picture_tables_compiled)

target_link_libraries(display PUBLIC picture_list PRIVATE picture_tables)
target_sources(display PRIVATE pictures_paint.cpp ${picture_sources})
