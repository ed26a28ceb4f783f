#!/usr/bin/env bash
# Sets everything up, builds and runs the main job: the configuration program on a simulated bus of
# three devices (with a display), or the same bus read into a project file with quelix (without one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
q=build/release/cli/quelix
sim=build/release/sim/quelix-sim
port=/tmp/quelix-demo-$$
"$sim" --link "$port" --devices 3 >/dev/null 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null || true; rm -f "$port"' EXIT
for _ in $(seq 50); do [[ -e $port ]] && break; sleep 0.1; done
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x build/release/apps/quelixpro ]]; then
  echo "quelixpro on the simulated bus at $port (Communication > Read Project reads it)"
  build/release/apps/quelixpro --port "$port"
else
  echo "No display: the simulated bus read into a project file with quelix instead."
  "$q" --lang en --port "$port" read-bus
  "$q" --lang en --port "$port" read-project -o /tmp/quelix-demo.qpf
  "$q" --lang en project show /tmp/quelix-demo.qpf
fi
