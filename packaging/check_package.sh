#!/usr/bin/env bash
# Makes the Debian package, checks its dependencies come from the linked libraries, unpacks
# it into a clean folder and starts the game from there, headless.
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >/dev/null)
deb=$(ls "$tmp"/out/laneway_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
root=$tmp/root
dpkg-deb -x "$deb" "$root"
# Every shared library the binary links comes from a package the game depends on.
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
binary=$root/usr/bin/laneway
for lib in $(objdump -p "$binary" | awk '/NEEDED/ {print $2}'); do
  path=$(ldd "$binary" | awk -v lib="$lib" '$1 == lib && $2 == "=>" {print $3}')
  package=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || true)
  package=$(head -n 1 <<<"$package" | cut -d: -f1)
  [ -n "$package" ] || { echo "no installed package provides $path"; exit 1; }
  grep -qxF "$package" <<<"$depended" || { echo "the package links $path but does not depend on $package"; exit 1; }
done
grep -q fonts-dejavu-core <<<"$depends" || { echo "the package does not depend on its font"; exit 1; }
bash "$(dirname "$0")/run_installed.sh" "$root/usr/bin/laneway" "$root/usr/share/laneway" "$version" "$tmp"
