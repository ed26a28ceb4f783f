#!/usr/bin/env bash
# Sets everything up, builds and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
q=build/release/cli/quelix
"$q" --help
echo
echo "Sample identity decoded from the firmware string BOSC_B400_QDSP_12b01:"
"$q" decode-firmware --lang en BOSC_B400_QDSP_12b01 || true
