#!/usr/bin/env bash
# Sets everything up, builds and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
q=build/release/cli/quelix
"$q" --help
echo
echo "Sample identity decoded from the firmware string QBOSCFPA1203a01:"
"$q" decode-firmware --lang en QBOSCFPA1203a01 || true
