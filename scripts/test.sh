#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (the long soak aside), the
# browser build's among them.
# Warnings are not errors here, so that a newer compiler or Qt cannot stop the build; CI sets
# MIRKAZ_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${MIRKAZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRKAZ_WERROR="${MIRKAZ_WERROR:-OFF}"
cmake --build "$build"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "$build" --output-on-failure -LE soak -j "$(nproc)"
# The game for browsers: the core's tests built with emscripten under Node, then the page in
# Chromium, Firefox and WebKitGTK; the pictures come from the renderer just built.
MIRKAZ_RENDER_ATLAS=$(cd "$build" && pwd)/src/app/mirkaz_render_atlas scripts/web.sh --test
