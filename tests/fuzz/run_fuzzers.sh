#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a bounded time on a scratch copy of
# its seeds and regression inputs. A crash leaves its input in BUILD/fuzz-artifacts/
# and fails the run: fix the fault and keep the input in tests/fuzz/regressions/NAME/.
# Memory is limited, so that an input that makes a target take more (a memory bomb) is
# a finding too: 1 GB in all, 256 MB in one allocation.
#   tests/fuzz/run_fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build folder of the fuzz preset}
seconds=${2:-20}
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
ran=0
broke=0
for list in "$build"/fuzz-corpora/*.txt; do
  name=$(basename "$list" .txt)
  binary=$(sed -n 1p "$list")
  work=$(mktemp -d)
  for folder in $(sed -n 2p "$list"); do
    find "$folder" -maxdepth 1 -type f -exec cp {} "$work/" \;
  done
  echo "== $name: ${seconds}s"
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
       -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$work" \
       > "$artifacts/$name.log" 2>&1; then
    echo "!! $name failed: see $artifacts/$name.log"
    tail -40 "$artifacts/$name.log"
    failed=1
    broke=$((broke + 1))
  else
    grep -E '^stat::number_of_executed_units' "$artifacts/$name.log" || true
  fi
  rm -rf "$work"
  ran=$((ran + 1))
done
echo "fuzz: $((ran - broke)) passed, $broke failed"
exit $failed
