#!/usr/bin/env bash
# Five minutes of driving played by a script and recorded, then replayed by the real binary:
# the replay ends where the run ended (every body within 1 cm, the same money), and a
# recording whose end was tampered with is caught.
set -euo pipefail
laneway=$1 script=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$laneway" --script "$script" --record run.rec --data-dir "$tmp/store"
grep -q '"position: ' run.rec || { echo "the recording holds no body's end position"; exit 1; }
"$laneway" --headless --replay run.rec

# The same recording with the car's end moved 2 cm along x must not pass as a match.
moved=$(grep -oE '"position: PlayerCar":"-?[0-9]+' run.rec | grep -oE -- '-?[0-9]+$')
sed -E "s/(\"position: PlayerCar\":\")-?[0-9]+/\1$((moved + 20))/" run.rec >tampered.rec
cp -r run.rec.store tampered.rec.store
if "$laneway" --headless --replay tampered.rec >replay.log 2>&1; then
  echo "a replay matched an end state it did not reach"; cat replay.log; exit 1
fi
grep -q "Replay differs: position: PlayerCar" replay.log || { echo "the difference was not named"; cat replay.log; exit 1; }
echo "replay reached the recorded end; a tampered end was caught"
