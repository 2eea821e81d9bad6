#!/usr/bin/env bash
# Builds the game's Debian package from a clean copy of the tree and prints the path of the .deb.
# Installs what the package build needs first, only what is missing (apt-get as root, sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${MIRKAZ_DEB_DIR:-build-deb}")

. scripts/apt.sh
apt_need dpkg-dev debhelper >&2

# A clean copy: the files git knows of (tracked or new, never ignored ones such as build folders),
# as they are in the working tree; without git, everything but build folders.
version=$(dpkg-parsechangelog -S Version)
src=$out/mirkaz-$version
rm -rf "$src" "$out"/mirkaz[_-]*
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude='./.git' -cf - . | tar -xf - -C "$src"
fi

if ! (cd "$src" && dpkg-checkbuilddeps) >/dev/null 2>&1; then
  echo "Installing the build dependencies of debian/control" >&2
  { apt_get update -qq && apt_get build-dep -y -qq --no-install-recommends "$src"; } >&2
fi

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$src" && dpkg-buildpackage -us -uc) >&2
deb=$out/mirkaz_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
echo "$deb"
