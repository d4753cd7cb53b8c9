#!/usr/bin/env bash
# The shipped icons in a folder are byte for byte what their drawing tool makes today.
set -euo pipefail
tool=$1 shipped=$2
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
"$tool" "$out" >/dev/null
for f in "$out"/*.png; do
  cmp -s "$f" "$shipped/$(basename "$f")" || {
    echo "$(basename "$f") differs from what tools/$(basename "$tool") draws; run it again from the repository root"; exit 1; }
done
echo "icons up to date"
