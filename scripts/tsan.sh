#!/usr/bin/env bash
# Builds the link, runner and seam tests with ThreadSanitizer and runs them: the link worker, the
# operation runner and the front-end seams are where threads meet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/ccache-env.sh
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_TSAN=ON -DQX_BENCH=OFF -DQX_GUI=OFF \
  -DQX_WERROR=ON >/dev/null
cmake --build build/tsan -j"$(nproc)" --target tests_seams tests_transfers tests_link
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build/tsan/tests/tests_seams
build/tsan/tests/tests_transfers --gtest_filter='OperationRunner*'
build/tsan/tests/tests_link
