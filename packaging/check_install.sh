#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks what a desktop needs is there and valid, and
# starts the installed binary headless with nothing of the source or build tree around it.
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

id=io.laneway.Laneway
for f in bin/laneway share/laneway/languages.xml share/laneway/data/cars.json \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/laneway.6 \
         share/icons/hicolor/64x64/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
fi
grep -q "laneway $version" "$prefix/share/man/man6/laneway.6" || { echo "man page lacks the version"; exit 1; }

bash "$(dirname "$0")/run_installed.sh" "$prefix/bin/laneway" "$prefix/share/laneway" "$version" "$tmp"
