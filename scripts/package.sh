#!/usr/bin/env bash
# Builds the game's Debian package from a clean copy of the tree and prints the path of the .deb.
# Installs what the package build needs first, only what is missing (apt-get as root, sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${MIRKAZ_DEB_DIR:-build-deb}")

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
apt_install() {
  if [ ${#sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Packaging Mirkaz needs Debian packages and cannot install them without root or sudo" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "$@"
}

tools=(dpkg-dev debhelper)
missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  apt_install install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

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
  apt_install build-dep -y -qq --no-install-recommends "$src" >&2
fi

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$src" && dpkg-buildpackage -us -uc) >&2
deb=$out/mirkaz_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
echo "$deb"
