#!/usr/bin/env bash
# The core stays free of Qt, and each core folder includes only the folders below it.
set -euo pipefail
cd "$(dirname "$0")/.."
fail=0
if grep -rnE '#\s*include\s*<Q' core/; then
  echo "core/ must not include Qt (above)"; fail=1
fi
# folder: the core folders it must not include
declare -A forbidden=(
  [seams]="model link commands trace monitor interfaces web"
  [model]="link commands trace monitor interfaces web"
  [link]="commands trace monitor interfaces web"
  [commands]="trace monitor web"
  [trace]="commands monitor interfaces web"
  [monitor]="commands interfaces web"
  [interfaces]="link commands trace monitor web"
  [web]="link commands trace monitor interfaces"
)
for dir in "${!forbidden[@]}"; do
  for up in ${forbidden[$dir]}; do
    if grep -rnE "#\s*include\s*\"$up/" "core/$dir"; then
      echo "core/$dir must not include core/$up (above)"; fail=1
    fi
  done
done
exit $fail
