#!/usr/bin/env bash
# Inside a fresh minimal Debian root: builds the game's source package (.dsc and tarball beside
# this script in /work) with its tests, as a build machine of that release would.
# Run as: .ci/debian-root SUITE .ci/deb-source-build.sh build-deb/mirkaz_*.dsc build-deb/mirkaz_*.tar.*
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt-get update -qq
apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
cd /work
dpkg-source -x mirkaz_*.dsc src >/dev/null
apt-get build-dep -y -qq --no-install-recommends ./src >/dev/null
echo "[${SECONDS}s] build dependencies installed"
useradd -m builder
chown -R builder: /work
su builder -c "cd /work/src && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b" >build.log 2>&1 ||
  { tail -n 60 build.log; exit 1; }
grep -E 'tests passed|tests failed' build.log
dpkg-deb -f /work/mirkaz_*.deb Package Version Depends
echo "[${SECONDS}s] built on $(cat /etc/debian_version)"
