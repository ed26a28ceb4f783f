#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets with clang and runs each for SECONDS (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
bash scripts/setup.sh
CC=clang CXX=clang++ bash scripts/build.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON
for t in build/fuzz/fuzz/fuzz_*; do
  [[ -x $t ]] || continue
  name=$(basename "$t")
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  seeds=()
  [[ -d fuzz/corpus/$name ]] && seeds+=("fuzz/corpus/$name")
  echo "== $name (${secs}s)"
  "$t" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" "${seeds[@]}" 2>&1 | tail -n 3
done
echo "fuzzing finished"
