#!/usr/bin/env bash
# Builds the game for browsers with Debian's emscripten: the static folder
# build-web/mirkaz-VERSION-web/ and its zip, which any static web server can serve.
#   --serve   then serves the folder on 127.0.0.1 and prints the address (PORT sets the port)
#   --test    then runs the browser build's tests: the core's tests under Node, and the page's in
#             each engine: Debian's Chromium and Firefox ESR headless, WebKitGTK's MiniBrowser on a
#             virtual X display (MIRKAZ_BROWSERS names fewer, e.g. "firefox webkit"; the display is
#             the first free from 400 up, or MIRKAZ_XVFB_DISPLAY's)
# MIRKAZ_RENDER_ATLAS names an atlas renderer already built for this machine (scripts/test.sh
# passes the one of its own build); otherwise one is built in build-web/host.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
serve= test=
for arg in "$@"; do
  case $arg in
    --serve) serve=1 ;;
    --test) test=1 ;;
    *) echo "usage: scripts/web.sh [--serve] [--test]" >&2; exit 2 ;;
  esac
done

. scripts/apt.sh
packages=(emscripten nodejs googletest cmake ninja-build build-essential esbuild webp
          qt6-base-dev qt6-svg-dev libgl-dev gnome-cards-data)
if [ -n "$test" ]; then
  packages+=(chromium firefox-esr webkit2gtk-driver xvfb xauth fonts-dejavu-core)
fi
apt_need "${packages[@]}"
if [ -n "$test" ] && ! command -v npm >/dev/null; then
  apt_need npm
fi
# emcc's own scripts need Debian's Node modules, wherever this machine's node comes from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

out=$root/build-web
deck=$(dpkg-query -L gnome-cards-data | grep '/Атласные\.svgz$' | head -n 1)
renderer=${MIRKAZ_RENDER_ATLAS:-}
if [ -z "$renderer" ]; then
  cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRKAZ_BUILD_TESTS=OFF \
    -DMIRKAZ_BUILD_BENCH=OFF -DMIRKAZ_CARD_DECK="$deck" >/dev/null
  cmake --build "$out/host" --target mirkaz_render_atlas
  renderer=$out/host/src/app/mirkaz_render_atlas
fi

version=$(sed -n 's/^project(mirkaz VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
folder=$out/mirkaz-$version-web
emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMIRKAZ_WERROR="${MIRKAZ_WERROR:-OFF}" -DMIRKAZ_RENDER_ATLAS="$renderer" \
  -DMIRKAZ_CARD_DECK="$deck" -DMIRKAZ_WEB_FOLDER="$folder" >/dev/null
cmake --build "$out/wasm"
echo "The game for browsers: $folder/ and $folder.zip"

if [ -n "$test" ]; then
  ctest --test-dir "$out/wasm" --output-on-failure -L web
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  for engine in ${MIRKAZ_BROWSERS:-chromium firefox webkit}; do
    echo "The page's tests in $engine"
    run=(node --test tests/web/*.test.mjs)
    if [ "$engine" = webkit ]; then
      # From display 400 up (-n before -a): clear of those from 99 up that other X tests may take.
      run=(xvfb-run -n "${MIRKAZ_XVFB_DISPLAY:-400}" -a -s '-screen 0 1280x1024x24' "${run[@]}")
    fi
    MIRKAZ_BROWSER=$engine MIRKAZ_WEB_FOLDER=$folder MIRKAZ_WEB_STAGING=$out/wasm/src/web/staging "${run[@]}"
  done
fi

if [ -n "$serve" ]; then
  exec node tests/web/serve.mjs "$folder" "${PORT:-8000}"
fi
