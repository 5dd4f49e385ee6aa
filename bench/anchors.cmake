# The libraries the benchmarks measure ours against (the anchors) are optional: what
# the reader needs builds without them. bench_anchor() links an anchor into a
# benchmark where it is installed and defines NOCTURNIX_HAVE_<NAME> as 1 or 0; without
# it the configuration says so, and the cases that need it report themselves skipped.
#
#   bench_anchor(TARGET NAME DEBIAN_PACKAGE PKG_CONFIG module)
#   bench_anchor(TARGET NAME DEBIAN_PACKAGE LIBRARY lib HEADER header.h)   (no .pc file)
function(bench_anchor target name package how what)
  set(found FALSE)
  if(how STREQUAL "PKG_CONFIG")
    pkg_check_modules(anchor_${name} QUIET IMPORTED_TARGET ${what})
    if(anchor_${name}_FOUND)
      target_link_libraries(${target} PRIVATE PkgConfig::anchor_${name})
      set(found TRUE)
    endif()
  else()
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "HEADER" "")
    find_library(${name}_LIBRARY ${what})
    find_path(${name}_INCLUDE_DIR ${arg_HEADER})
    if(${name}_LIBRARY AND ${name}_INCLUDE_DIR)
      target_include_directories(${target} PRIVATE ${${name}_INCLUDE_DIR})
      target_link_libraries(${target} PRIVATE ${${name}_LIBRARY})
      set(found TRUE)
    endif()
  endif()
  if(found)
    target_compile_definitions(${target} PRIVATE NOCTURNIX_HAVE_${name}=1)
  else()
    target_compile_definitions(${target} PRIVATE NOCTURNIX_HAVE_${name}=0)
    message(STATUS "${target}: ${what} is not installed (${package}); the cases that "
                   "measure against it are skipped")
  endif()
endfunction()
