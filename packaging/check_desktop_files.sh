#!/usr/bin/env bash
# The desktop files of a player, through the real binary: the settings file in the config
# folder is read, applied and written back; a broken one is named and left as it is; the
# logs of the last runs are kept, and no more.
set -euo pipefail
binary=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
config=$tmp/config/laneway/settings.json data=$tmp/data/laneway
mkdir -p "$(dirname "$config")"
# These runs open a (hidden) window with its sound device; in the sanitizer build the leak
# checker itself crashes while the GL driver's and the sound mixer's threads wind down at
# exit, so it is left out here (the headless runs of the other tests keep it).
run() { (cd "$tmp" && env HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
          ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
          SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LANG=C "$binary" --frames 5 >"$tmp/run.txt" 2>&1) ||
        { echo "laneway failed:"; tail -n 20 "$tmp/run.txt"; exit 1; }; }
fail() { echo "$1"; [ -f "$data/laneway.log" ] && cat "$data/laneway.log"; exit 1; }

echo '{"window": {"width": 900, "height": 600}, "bindings": {"Handbrake": ["H", "PadX"]}}' >"$config"
run
grep -q '"width": 900' "$config" || fail "the window's size was not kept: $(cat "$config")"
tr -d ' \n' <"$config" | grep -q '"Handbrake":\["H","PadX"\]' || fail "the player's handbrake keys were not kept"
tr -d ' \n' <"$config" | grep -q '"ShiftUp":\["LeftShift","PadRightShoulder"\]' || fail "the default shift keys are not listed"

echo '{"window": {"width": "wide"}, "bindings": {"Handbrake": ["Hyper"]}}' >"$config"
cp "$config" "$tmp/as-written"
run
grep -q 'settings.json: window.width' "$data/laneway.log" || fail "the bad window width was not named"
grep -q 'bindings.Handbrake.*Hyper' "$data/laneway.log" || fail "the unknown key was not named"
cmp -s "$config" "$tmp/as-written" || fail "a settings file with problems was written over"

for _ in 1 2 3 4; do run; done
for f in laneway.log laneway.log.1 laneway.log.2 laneway.log.3; do [ -f "$data/$f" ] || fail "$f is missing"; done
[ ! -e "$data/laneway.log.4" ] || fail "more than three earlier logs were kept"
echo "desktop settings and logs behave"
