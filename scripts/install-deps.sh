#!/usr/bin/env bash
# Installs the packages that building, running and testing Mirkaz need, the same on Debian 12
# and Debian 13.
# Safe to run again: it only calls apt-get when something is missing, and it waits for another apt
# that holds the package lock.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev qt6-wayland
  gnome-cards-data fonts-dejavu-core
  xvfb xauth xdotool x11-utils x11-xkb-utils valgrind weston
  dbus at-spi2-core python3-pyatspi
  # the screen reader test: Orca, which brings speech-dispatcher, a small window manager, and the
  # Russian locale's sources, built for the test alone
  orca matchbox-window-manager locales
  # for the start-up benchmark's watcher, which sees the screen through the X server
  libxcb1-dev libxcb-damage0-dev
)

. "$(dirname "$0")/apt.sh"
apt_need "${packages[@]}"
