#!/bin/sh
# Fails when a name of our own code breaks the naming rules of .clang-tidy, listing
# each one with the name it should have (tools/naming/fix_names.sh renames them). The
# default build's sources, and the web host's, which only the web build compiles
# (tools/naming/web_compile_db.sh).
#
#   tools/naming/check_names.sh [BUILD_DIR]   (default: build, configured with cmake)
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 2; }
cmake --build "$build" --target picture_tables_compiled >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
tools/naming/web_compile_db.sh "$work/web" "$build"
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet '^(?!.*/tests/layers/).*\.cpp$' >"$log" 2>&1 || status=$?
run-clang-tidy -p "$work/web" -j "$(nproc)" -quiet >>"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q 'readability-identifier-naming' "$log"; then
    grep -A3 'readability-identifier-naming' "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$log" >&2
    echo "names break the naming rules of .clang-tidy: tools/naming/fix_names.sh renames them" >&2
    exit 1
fi
echo "every name follows the naming rules"
