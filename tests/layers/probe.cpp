// One file of a layer's library that includes one header; tests/layers/CMakeLists.txt
// says which library and which header, and whether it must compile.
#include PROBE_HEADER
