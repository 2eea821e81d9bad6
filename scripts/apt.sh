# Sourced by every script that installs from Debian: apt-get as root or through sudo, only for what
# is missing, and patient with another apt that holds the package lock (a desktop's automatic
# updates on its first boot, say) instead of failing at once.
#
#   MIRKAZ_APT_WAIT   seconds to wait for another apt to finish (default 600)

apt_sudo=()
if [ "$(id -u)" -ne 0 ]; then
  apt_sudo=(sudo)
fi

# The packages of the arguments that are not installed, one a line.
apt_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

# apt-get with the given arguments. apt waits for the dpkg lock by itself when told to; the lock of
# the package lists, which `update` takes, it does not wait for, so that one is retried here.
apt_get() {
  local wait=${MIRKAZ_APT_WAIT:-600}
  if [ ${#apt_sudo[@]} -gt 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Mirkaz needs to install Debian packages and cannot without root or sudo (apt-get $*)" >&2
    return 1
  fi
  local until=$((SECONDS + wait)) log status told=
  log=$(mktemp)
  while :; do
    status=0
    "${apt_sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>"$log" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$log" || [ "$SECONDS" -ge "$until" ]; then
      cat "$log" >&2
      break
    fi
    if [ -z "$told" ]; then
      echo "Another apt is at work; waiting for it (up to $wait s)..." >&2
      told=1
    fi
    sleep 5
  done
  if [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$log"; then
    echo "apt-get $1 gave up: another apt held the package lock for $wait s; run this again once it is done" >&2
  fi
  rm -f "$log"
  return "$status"
}

# Installs the missing ones of the given packages; says which first.
apt_need() {
  local missing
  mapfile -t missing < <(apt_missing "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}" >&2
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
