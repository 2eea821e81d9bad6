#!/usr/bin/env bash
# Builds Mirkaz for 64-bit Windows on Debian 12 or 13: Qt for Windows from Debian's own source
# package (once per Qt version, kept in a cache outside the tree), then the game, a portable zip and
# an installer, all in build-win/.
#
#   MIRKAZ_WIN_CACHE   where the Windows Qt is kept (default ${XDG_CACHE_HOME:-~/.cache}/mirkaz-win)
#   MIRKAZ_WERROR=ON   warnings are errors, as in CI
#   MIRKAZ_JOBS        parallel compile jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build-win
cache=${MIRKAZ_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirkaz-win}
jobs=${MIRKAZ_JOBS:-$(nproc)}
toolchain=$root/windows/mingw-w64.cmake
mingw=x86_64-w64-mingw32

say() { printf '== %s\n' "$*"; }
clock() { date +%s; }
started=$(clock)

. scripts/apt.sh

# --- What the build needs from Debian ------------------------------------------------------------
packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev xz-utils perl
  # the build machine's Qt: its tools (moc, rcc, uic) serve the Windows build, and Qt SVG renders
  # the pictures
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev gnome-cards-data
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
  nsis zip
)

# One Windows Qt on every host: 6.8, the first whose Windows side tells UI Automation clients what
# the game announces; the host's Qt tools must be of the Windows Qt's version. Before Debian 13
# the whole build runs in a Debian 13 root (windows/debian13), so that every host makes the same
# files.
. /etc/os-release
if [ "${VERSION_ID:-99}" -lt 13 ]; then
  say "Debian ${VERSION_ID} here: building in a Debian 13 root"
  MIRKAZ_ROOT_PACKAGES="${packages[*]}" exec windows/debian13 scripts/windows.sh
fi
apt_need "${packages[@]}"

# --- Qt for Windows, from the source of the build machine's own Qt --------------------------------
# The host's Qt tools generate code for the Windows Qt, so both must be the same version; the
# Debian version (patches included) names the cache entry.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Only what the game and its window tests use: Core, Gui, Widgets, Test; the windows, offscreen
# (with FreeType, for the tests) and minimal platforms; the Windows styles. Everything that has a
# library of its own in Debian is built from Qt's bundled copy, so that nothing of the build
# machine's is picked up. Direct2D and DirectWrite stay in: Qt 6.8's Windows font code does not
# build without them.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_testlib=ON
  # modules
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
  # graphics and input the game has no use for
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_sessionmanager=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_pdf=OFF
  -DFEATURE_movie=OFF -DFEATURE_systemtrayicon=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF
  # widgets: the window is a menu bar, a status bar, labels and message boxes (the Windows styles
  # also need graphics view and effects, MDI area, dock widget, command link button and input
  # dialog)
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_toolbox=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_colordialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_progressdialog=OFF
  -DFEATURE_wizard=OFF
  -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_keysequenceedit=OFF
  -DFEATURE_syntaxhighlighter=OFF -DFEATURE_textbrowser=OFF -DFEATURE_treewidget=OFF
  -DFEATURE_listwidget=OFF -DFEATURE_tablewidget=OFF -DFEATURE_fscompleter=OFF
  -DFEATURE_filesystemmodel=OFF -DFEATURE_scroller=OFF
  # bundled, not the build machine's
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)
# A cache entry per Qt version and per set of options, so that a change of either rebuilds.
qt_key=$( (printf '%s\n' "${qt_options[@]}"; cat "$toolchain") | sha256sum | cut -c1-8)
qt=$cache/qt-$qt_version-$qt_key

# Debian's source lines, beside its binary ones, once: a copy of each Debian entry as deb-src.
add_source_lines() {
  local list=/etc/apt/sources.list.d/mirkaz-deb-src
  local tmp
  tmp=$(mktemp)
  local f
  # one-line format
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$f" ] && [ "$f" != "$list.list" ]; then
      sed -n 's/^deb\(\s.*debian.*\)$/deb-src\1/p' "$f"
    fi
  done >"$tmp"
  if [ -s "$tmp" ]; then
    "${apt_sudo[@]}" install -m 644 "$tmp" "$list.list"
  fi
  # deb822 format
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ] && [ "$f" != "$list.sources" ]; then
      awk -f "$root/windows/deb-src.awk" "$f"
    fi
  done >"$tmp"
  if [ -s "$tmp" ]; then
    "${apt_sudo[@]}" install -m 644 "$tmp" "$list.sources"
  fi
  rm -f "$tmp"
  apt_get update -qq
}

build_qt() {
  local work=$cache/work-$qt_version
  local t0
  t0=$(clock)
  rm -rf "$qt"
  # A build cut short (or one of other options) is taken up where it stopped: the source fetched
  # whole is kept, and the build folder is configured again, which rebuilds only what changed.
  if [ -f "$work/.fetched" ]; then
    say "Taking up the Windows Qt build left in $work"
    # Configured afresh from these options alone: an option left out must not live on.
    rm -f "$work/build/CMakeCache.txt"
  else
    rm -rf "$work"
    mkdir -p "$work"
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $qt_version"; then
      say "Adding Debian's source lines to apt"
      add_source_lines
    fi
    say "Fetching Debian's source of qt6-base $qt_version"
    (cd "$work" && apt-get source -qq --only-source "qt6-base=$qt_version" >/dev/null 2>&1) || {
      echo "apt-get source qt6-base=$qt_version failed" >&2
      exit 1
    }
    touch "$work/.fetched"
  fi
  local src
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

  say "Configuring Qt for Windows"
  cmake -S "$src" -B "$work/build" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    "${qt_options[@]}" >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    exit 1
  }
  say "Building Qt for Windows (log: $work/build.log)"
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    exit 1
  }
  cmake --install "$work/build" --strip >"$work/install.log" 2>&1
  # Whoever gets the game gets Qt's licences with it.
  cp "$src/debian/copyright" "$qt/debian-copyright"
  touch "$qt/.complete"
  rm -rf "$work"
  say "Qt $qt_version for Windows built in $(($(clock) - t0)) s: $qt"
}

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ ! -e "$qt/.complete" ]; then
  build_qt
else
  say "Qt $qt_version for Windows: $qt"
fi
flock -u 9

[ "${MIRKAZ_WIN_QT_ONLY:-}" = 1 ] && exit 0

# --- The game --------------------------------------------------------------------------------------
# The atlas renderer runs at build time, so it is built for this machine, with its Qt SVG.
say "Building the atlas renderer for this machine"
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRKAZ_BUILD_TESTS=OFF \
  -DMIRKAZ_BUILD_BENCH=OFF --log-level=WARNING >/dev/null
cmake --build "$out/native" -j "$jobs" --target mirkaz_render_atlas >/dev/null

say "Cross-building the game"
gcc_runtime=$(dirname "$($mingw-g++-posix -print-file-name=libstdc++-6.dll)")
cmake -S . -B "$out" -G Ninja --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  -DMIRKAZ_RENDER_ATLAS="$root/$out/native/src/app/mirkaz_render_atlas" \
  -DMIRKAZ_BUILD_BENCH=OFF -DMIRKAZ_WERROR="${MIRKAZ_WERROR:-OFF}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/windows/wine-run;$qt/bin:$gcc_runtime:/usr/$mingw/lib" \
  >/dev/null
cmake --build "$out" -j "$jobs" --target mirkaz

# --- The portable folder, the zip and the installer ------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=mirkaz-$version-win64
folder=$out/$name
say "Putting $name together"
rm -rf "$folder"
mkdir -p "$folder"
cp "$out/src/app/mirkaz.exe" "$folder/"
# The plugins Qt loads by name: the Windows platform and the native styles.
mkdir -p "$folder/platforms" "$folder/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt"/plugins/styles/*.dll "$folder/styles/"

# Every DLL a file of the folder imports that is ours to ship (Qt's, the compiler runtime's), and
# the DLLs those import in turn, as windeployqt would; the rest are Windows' own.
search=("$qt/bin" "$gcc_runtime" "/usr/$mingw/lib")
ship_imports() {
  local dll dir
  for dll in $($mingw-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$folder/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -e "$dir/$dll" ]; then
        cp "$dir/$dll" "$folder/"
        ship_imports "$folder/$dll"
        break
      fi
    done
  done
}
while IFS= read -r -d '' f; do
  ship_imports "$f"
done < <(find "$folder" -name '*.exe' -print0 -o -name '*.dll' -print0)
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec $mingw-strip --strip-unneeded {} +

# The licences of what the folder holds: the game's (its card faces included), Qt's, and those of
# the compiler runtime and its threads, each as Debian ships it.
licences=$folder/licences
mkdir -p "$licences"
cp LICENSE "$licences/GPL-3.txt"
cp debian/copyright "$licences/mirkaz.txt"
cp "$qt/debian-copyright" "$licences/qt.txt"
package_copyright() { echo "/usr/share/doc/$(dpkg -S "$1" | cut -d: -f1)/copyright"; }
cp -L "$(package_copyright "$gcc_runtime/libstdc++-6.dll")" "$licences/gcc-runtime.txt"
cp -L "$(package_copyright "/usr/$mingw/lib/libwinpthread-1.dll")" "$licences/winpthreads.txt"

zip=$out/$name.zip
rm -f "$zip"
(cd "$out" && zip -q -r -9 "$name.zip" "$name")

# The uninstaller removes exactly these files, then the folders once empty.
files=$out/installer-files.nsh
{
  (cd "$folder" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  (cd "$folder" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$files"
setup=$out/mirkaz-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFOLDER="$root/$folder" \
  -DFILES="$root/$files" -DICON="$root/$out/src/app/generated/mirkaz.ico" \
  -DPICTURE="$root/$out/src/app/generated/installer.bmp" \
  -DOUTFILE="$root/$setup" -DSIZE_KB="$(du -sk "$folder" | cut -f1)" windows/mirkaz.nsi

say "Done in $(($(clock) - started)) s:"
ls -l "$zip" "$setup" | awk '{ printf "   %s  %s bytes\n", $NF, $5 }'
