#!/usr/bin/env bash
# The quelix command as a user runs it, beside reference programs on the same input:
#   trace decode of a 64 MiB recording per decoder against xxd (MiB/s and ratio),
#   quelix info against the simulator on a pseudo-terminal against quelix --help (ms per run).
# Medians of interleaved hyperfine runs. Long: not part of CI.
# Usage: scripts/bench-cli.sh [BUILD_DIR]   (a Release build; default build/release)
set -euo pipefail
build=${1:-build/release}
quelix=$build/cli/quelix sim=$build/sim/quelix-sim bench=$build/bench/trace_decode_bench
for p in "$quelix" "$sim" "$bench"; do [[ -x $p ]] || { echo "missing $p: build it first" >&2; exit 1; }; done
command -v hyperfine >/dev/null || { echo "hyperfine missing: apt-get install -y hyperfine" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill "${simpid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Median seconds of command N (0-based) in a hyperfine JSON export.
median() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"])' "$1" "$2"; }

"$bench" --write "$work/rec" >/dev/null
printf '%-9s %12s %12s %8s\n' decoder 'quelix MiB/s' 'xxd MiB/s' ratio
for d in default espa esser flex redbus; do
    f=$work/rec/$d.trc
    hyperfine --warmup 1 --runs 7 --export-json "$work/d.json" --style none \
        "$quelix trace decode --decoder $d $f > /dev/null" "xxd $f > /dev/null" >/dev/null
    q=$(median "$work/d.json" 0) x=$(median "$work/d.json" 1)
    python3 -c "import sys; q,x=float(sys.argv[1]),float(sys.argv[2]); print(f'{sys.argv[3]:<9} {64/q:12.1f} {64/x:12.1f} {x/q:7.1f}x')" "$q" "$x" "$d"
done

"$sim" --link "$work/tty" --devices 4 >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 50); do [[ -e $work/tty ]] && break; sleep 0.1; done
hyperfine --warmup 2 --runs 20 --export-json "$work/i.json" --style none \
    "$quelix --port $work/tty info" "$quelix --help" >/dev/null
i=$(median "$work/i.json" 0) h=$(median "$work/i.json" 1)
python3 -c "import sys; i,h=float(sys.argv[1]),float(sys.argv[2]); print(f'quelix info {i*1e3:.1f} ms per run, quelix --help {h*1e3:.1f} ms')" "$i" "$h"
