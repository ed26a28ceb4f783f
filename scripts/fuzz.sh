#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets with clang and runs each for SECONDS (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
bash scripts/setup.sh
CC=clang CXX=clang++ bash scripts/build.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON
# One target per core at a time; each prints its lines when it ends, so the log stays readable.
run_target() {
  local t=$1 secs=$2 name work
  name=$(basename "$t")
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  local seeds=()
  [[ -d fuzz/corpus/$name ]] && seeds+=("fuzz/corpus/$name")
  local out status=0
  out=$("$t" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" "${seeds[@]}" 2>&1) \
    || status=$?
  printf '== %s (%ss)\n%s\n' "$name" "$secs" "$(tail -n 3 <<<"$out")"
  if ((status != 0)); then
    printf '%s\n' "$out" | tail -n 60
    echo "== $name FAILED ($status)"
  fi
  return "$status"
}
export -f run_target
targets=()
for t in build/fuzz/fuzz/fuzz_*; do [[ -x $t ]] && targets+=("$t"); done
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_target "$1" "$2"' _ {} "$secs"
echo "fuzzing finished"
