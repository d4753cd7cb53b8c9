#!/usr/bin/env bash
# Starts an installed laneway headless for 120 frames from outside any source tree, with a
# home of its own, and checks it found its own assets and prints its version and options.
set -euo pipefail
binary=$1 assets=$2 version=$3 tmp=$4
home=$tmp/home; mkdir -p "$home"
run() { (cd / && env -i HOME="$home" PATH=/usr/bin:/bin SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
          ALSOFT_DRIVERS=null LANG=C "$binary" "$@"); }
[ "$(run --version)" = "laneway $version" ] || { echo "--version does not print laneway $version"; exit 1; }
help=$(run --help)
for option in --headless --frames --data-dir --assets --screenshot --seed --scene --version --help; do
  grep -q -- "$option" <<<"$help" || { echo "--help does not list $option"; exit 1; }
done
run --headless --frames 120
log=$home/.local/share/laneway/laneway.log
grep -qF "Assets: $assets" "$log" || { echo "the installed game did not use its own assets ($assets):"; cat "$log"; exit 1; }
echo "installed game ran 120 frames on $assets"
