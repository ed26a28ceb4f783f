#!/usr/bin/env bash
# Renders the windows on the offscreen platform into docs/screenshots/*.png: the window tests leave a
# picture of what they showed when QX_SCREENSHOT_DIR is set. The small-screen test adds every page at
# 1280x720 in both languages (1280x720_<page>_<language>_<device>.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen QX_SCREENSHOT_DIR="$PWD/docs/screenshots" build/release/tests/ui/tests_ui
ls docs/screenshots
