#!/bin/sh
# Renames every name of our own code that breaks the naming rules of .clang-tidy, in
# declarations and every use, then formats the files it touched. Re-runnable: a tree
# that already follows the rules is left as it is.
#
#   tools/naming/fix_names.sh [BUILD_DIR]     (default: build, configured with cmake)
#
# clang-tidy works through the compile_commands.json of BUILD_DIR, and for the web host
# (compiled only by the web build) through one tools/naming/web_compile_db.sh writes;
# the fixes of all translation units are collected first and applied once
# (clang-apply-replacements), so a header seen by many units is edited once.
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 2; }
# Generated sources must exist for the units that include them.
cmake --build "$build" --target picture_tables_compiled >/dev/null
fixes=$(mktemp -d)
trap 'rm -rf "$fixes"' EXIT
# The layer probes do not compile on purpose.
run-clang-tidy -p "$build" -j "$(nproc)" -quiet -export-fixes "$fixes/fixes.yaml" \
    '^(?!.*/tests/layers/).*\.cpp$' >"$fixes/log" 2>&1 || true
tools/naming/web_compile_db.sh "$fixes/web"
run-clang-tidy -p "$fixes/web" -j "$(nproc)" -quiet -export-fixes "$fixes/web.yaml" \
    >>"$fixes/log" 2>&1 || true
if [ -s "$fixes/fixes.yaml" ] || [ -s "$fixes/web.yaml" ]; then
    clang-apply-replacements "$fixes"
fi
git ls-files -m '*.cpp' '*.h' | xargs -r clang-format -i
git diff --stat | tail -1
