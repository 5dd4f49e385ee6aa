#!/bin/sh
# Writes DIR/compile_commands.json for the sources only the web build compiles (the web
# host and the web program's main), so that clang-tidy reaches them: clang for the WebAssembly target over the
# system headers that Debian's emscripten package ships ready made (its sysroot), so no
# web build is needed first. The web font tool runs natively and is in the default
# build's database. The headers the build makes from tables (the catalogue, ...) come
# from the default build's folder.
#
#   tools/naming/web_compile_db.sh DIR [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/../.."
out=$1
build=${2:-build}
cache=$(em-config CACHE 2>/dev/null) || { echo "emscripten is not installed (make deps-web)" >&2; exit 2; }
sysroot=$cache/sysroot
[ -f "$sysroot/include/emscripten/version.h" ] || { echo "no emscripten system headers in $sysroot" >&2; exit 2; }
root=$(pwd)
generated=""
for dir in "$build"/*/generated; do
    [ -d "$dir" ] && generated="$generated, \"-I$(cd "$dir" && pwd)\""
done
mkdir -p "$out"
{
    echo "["
    sep=""
    for file in hosts/web/*.cpp tools/nocturnix-web/main.cpp; do
        printf '%s{"directory": "%s", "file": "%s/%s", "arguments": ["clang++", "--target=wasm32-unknown-emscripten", "--sysroot=%s", "-isystem", "%s/include/c++/v1", "-isystem", "%s/include/compat", "-std=c++20", "-I%s"%s, "-c", "%s/%s"]}\n' \
            "$sep" "$root" "$root" "$file" "$sysroot" "$sysroot" "$sysroot" "$root" "$generated" "$root" "$file"
        sep=","
    done
    echo "]"
} >"$out/compile_commands.json"
