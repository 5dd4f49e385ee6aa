#!/bin/sh
# Whole processes, in one run: ansiview --png-dir over every .ans file of a folder (one
# process, all cores) against the ansilove command once per file, as a pack is turned
# into pictures with it. hyperfine reports both and the ratio.
#   bench/png/commands.sh [DIR] [ANSIVIEW]
set -eu
dir=${1:-content/ansi}
ansiview=${2:-build/bin/ansiview}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
files=$(ls "$dir"/*.ans)
count=$(echo "$files" | wc -l)
echo "$count files in $dir"
hyperfine -N --warmup 3 --runs 20 \
    -n "ansiview --png-dir --tall" "$ansiview --png-dir $out/a --tall $(echo $files)" \
    -n "ansilove, once per file" "sh -c 'for f in $(echo $files); do ansilove -q -o $out/\$(basename \$f .ans).png \$f >/dev/null; done'"
