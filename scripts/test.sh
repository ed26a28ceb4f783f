#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/release --output-on-failure -j"$(nproc)" --timeout 300
