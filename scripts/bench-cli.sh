#!/usr/bin/env bash
# The quelix command as a user runs it, beside reference programs on the same input:
#   trace decode of a 64 MiB recording per decoder against xxd (MiB/s and ratio) and against the
#     decoder alone (trace_decode_bench), with the command's peak memory;
#   project dump and project resave of a large project (32 devices, 15 550 texts each) against
#     pugixml's own parse and save of the same file (time and peak memory);
#   quelix info against the simulator on a pseudo-terminal against quelix --help (ms per run).
# Times are medians of interleaved hyperfine runs (rounds that alternate the commands); peak
# memory is /usr/bin/time's maximum resident set size. Long: not part of CI.
# The output column is the command's output size against xxd's on the same file: what each
# program has to write bounds the ratio of their speeds.
# Usage: scripts/bench-cli.sh [BUILD_DIR] [decode|project|info]   (an optimised build; default
# build/release; all parts unless one is named)
set -euo pipefail
build=${1:-build/release}
part=${2:-all}
want() { [[ $part == all || $part == "$1" ]]; }
quelix=$build/cli/quelix sim=$build/sim/quelix-sim
decode_bench=$build/bench/trace_decode_bench project_bench=$build/bench/project_file_bench
need=("$quelix")
want decode && need+=("$decode_bench")
want project && need+=("$project_bench")
want info && need+=("$sim")
for p in "${need[@]}"; do
    [[ -x $p ]] || { echo "missing $p: build it first" >&2; exit 1; }
done
for t in hyperfine xxd /usr/bin/time python3; do
    command -v "$t" >/dev/null || { echo "$t missing: scripts/setup.sh installs it" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'kill "${simpid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# median ROUNDS RUNS CMD...: runs the commands in turn, RUNS each per round; prints each command's
# median seconds over all rounds, one a line.
median() {
    local rounds=$1 runs=$2; shift 2
    for ((r = 0; r < rounds; r++)); do
        hyperfine --warmup 1 --runs "$runs" --style none --export-json "$work/h$r.json" "$@" >/dev/null
    done
    python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
per = None
for r in range(rounds):
    res = json.load(open(f"{work}/h{r}.json"))["results"]
    per = per or [[] for _ in res]
    for i, c in enumerate(res):
        per[i] += c["times"]
for t in per:
    print(statistics.median(t))
EOF
}

# Peak resident memory in MiB of one run of a shell command.
peak() {
    /usr/bin/time -v sh -c "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}'
}

decode() {
    "$decode_bench" --write "$work/rec" >/dev/null
    echo "trace decode, 64 MiB recording per decoder"
    printf '%-9s %12s %10s %7s %14s %9s %10s %7s\n' decoder 'quelix MiB/s' 'xxd MiB/s' ratio 'decoder MiB/s' share 'peak MiB' output
    for d in default espa esser flex redbus; do
        f=$work/rec/$d.trc
        read -r q x < <(median 3 3 "$quelix trace decode --decoder $d $f > /dev/null" "xxd $f > /dev/null" | xargs)
        alone=$("$decode_bench" "$d" | awk -v d="$d" '$1 == d {print $4}')
        mem=$(peak "$quelix trace decode --decoder $d $f > /dev/null")
        out=$("$quelix" trace decode --decoder "$d" "$f" | wc -c) xout=$(xxd "$f" | wc -c)
        python3 -c "import sys; q,x,a,o=map(float,sys.argv[1:5]); print(f'{sys.argv[5]:<9} {64/q:12.1f} {64/x:10.1f} {x/q:6.1f}x {a:14.1f} {64/q/a:8.0%} {sys.argv[6]:>10} {o:6.2f}x')" \
            "$q" "$x" "$alone" "$(( out * 100 / xout ))e-2" "$d" "$mem"
    done
}
if want decode; then decode; fi

project() {
    echo
    "$project_bench" --write "$work/large.qpf"
    size=$(python3 -c "import os,sys; print(f'{os.path.getsize(sys.argv[1]) / 2**20:.0f}')" "$work/large.qpf")
    echo "large project ($size MiB, 32 devices, 15 550 texts each)"
    dump="$quelix project dump $work/large.qpf > /dev/null"
    resave="$quelix --yes project resave $work/large.qpf $work/resaved.qpf"
    pugi="$project_bench --pugixml-resave $work/large.qpf $work/pugixml.qpf"
    read -r td tr tp < <(median 3 2 "$dump" "$resave" "$pugi" | xargs)
    printf '%-24s %8s %10s\n' '' seconds 'peak MiB'
    for row in "quelix project dump|$td|$dump" "quelix project resave|$tr|$resave" "pugixml parse+save|$tp|$pugi"; do
        IFS='|' read -r name t cmd <<<"$row"
        printf '%-24s %8.2f %10s\n' "$name" "$t" "$(peak "$cmd")"
    done
}
if want project; then project; fi

info() {
    echo
    "$sim" --link "$work/tty" --devices 4 >/dev/null 2>&1 &
    simpid=$!
    for _ in $(seq 50); do [[ -e $work/tty ]] && break; sleep 0.1; done
    read -r i h < <(median 3 10 "$quelix --port $work/tty info" "$quelix --help" | xargs)
    python3 -c "import sys; i,h=map(float,sys.argv[1:3]); print(f'quelix info {i*1e3:.1f} ms per run, quelix --help {h*1e3:.1f} ms')" "$i" "$h"
}
if want info; then info; fi
