#!/usr/bin/env bash
# package.sh [DIR]: builds the Debian package quelix-tools in its own build tree (default build/package)
# and checks it: unpacked into a scratch root, the package must hold the four programs, their data,
# desktop entries and icon, and `quelix --help` and `tarnwick` (offscreen, closed once shown) must run
# from there.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/package}
started=$(date +%s)
source scripts/ccache-env.sh

# The programs find their installed data under the prefix, so it must be the package's.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DQX_BENCH=OFF -DQX_WERROR=ON \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target quelixpro tarnwick quelix quelix-sim quelix_completion
rm -f "$dir"/quelix-tools_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/quelix-tools_*.deb)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
missing=0
for f in usr/bin/quelixpro usr/bin/tarnwick usr/bin/quelix usr/bin/quelix-sim \
         usr/share/quelix/System/system.xml usr/share/applications/quelixpro.desktop \
         usr/share/applications/tarnwick.desktop usr/share/icons/hicolor/scalable/apps/tarnwick.svg \
         usr/share/doc/quelix-tools/SERIAL-PORTS usr/share/bash-completion/completions/quelix \
         usr/share/zsh/vendor-completions/_quelix; do
    [[ -e $root/$f ]] || { echo "package.sh: $f is missing from $deb" >&2; missing=1; }
done
[[ $missing == 0 ]] || exit 1

# Started from the scratch root with a home of their own, so that nothing of this machine's user is read.
export HOME=$root/home XDG_DATA_HOME=$root/home/.local/share XDG_CONFIG_HOME=$root/home/.config
mkdir -p "$HOME"
"$root/usr/bin/quelix" --help >/dev/null
QT_QPA_PLATFORM=offscreen timeout 60 "$root/usr/bin/tarnwick" --quit-after-start
echo "$deb ($(dpkg-deb -f "$deb" Depends | tr -d '\n' | cut -c1-80)...) built and checked in $(( $(date +%s) - started )) s"
