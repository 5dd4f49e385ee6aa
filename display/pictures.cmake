# The eleven full-screen pictures. Each routine's module includes its table, which
# picture-compile makes from content/pictures/<name>.pic and checks against the areas
# the rest of the reader draws into; a picture that breaks a rule fails the build.
set(picture_table_dir ${CMAKE_BINARY_DIR}/generated/pictures)
set(picture_table_files)
foreach(routine Menu1 Menu2 Menu3 Menu4 Menu5 Menu6 Menu7 Menu8 OpenMenu ShowReader ShowCloser)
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

target_link_libraries(display PRIVATE picture_tables)
target_sources(display PRIVATE
  pictures_paint.cpp menu1.cpp menu2.cpp menu3.cpp menu4.cpp menu5.cpp menu6.cpp menu7.cpp
  menu8.cpp open_menu.cpp show_reader.cpp show_closer.cpp)
