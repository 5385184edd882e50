#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it, starts the installed diary until
# its first window is on the screen (under Xvfb), runs the installed lrvzq and removes the package.
# Usage: scripts/package-check.sh [--from-build]   (as root or with sudo)
#   without an option: `make package`, a Release build of its own in build-package/
#   --from-build: packs the RelWithDebInfo build of `make test` in build/ (stripped while packing),
#                 which costs no second build; CI uses it
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ "${1:-}" = "--from-build" ]; then
  PACKAGE_DIR=build
  make build BUILD_DIR="$PACKAGE_DIR"
  rm -f "$PACKAGE_DIR"/lorvenda-zq_*.deb
  (cd "$PACKAGE_DIR" && cpack -G DEB)
else
  PACKAGE_DIR=build-package
  make package PACKAGE_DIR="$PACKAGE_DIR"
fi
debs=("$PACKAGE_DIR"/lorvenda-zq_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package-check: expected one lorvenda-zq_*.deb in $PACKAGE_DIR" >&2
  exit 1
fi
deb=${debs[0]}
appstreamcli validate --no-net packaging/*.metainfo.xml
lintian --fail-on error "$deb"

scratch=$(mktemp -d)
cleanup() {
  if [ -n "${diary_pid:-}" ]; then kill "$diary_pid" 2>/dev/null || true; fi
  $SUDO apt-get remove -y lorvenda-zq >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$deb"

# A user of our own: nothing of the person running the check is read or written.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export XDG_RUNTIME_DIR=$scratch/run TMPDIR=$scratch/tmp
mkdir -p "$HOME" "$TMPDIR" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset LRVZQ_APPDATA LRVZQ_COMMON_APPDATA LRVZQ_TMP

# The first start shows a window of the diary's own class (WM_CLASS "Lorvenda ZQ": the splash,
# then the new-account dialog); one must be viewable within 60 s and the diary still running 3 s
# later.
cat > "$scratch/first-window.sh" <<'EOF'
#!/usr/bin/env bash
set -u
viewable() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Lorvenda ZQ"\)/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      xwininfo -id "$id" | sed -n 's/^xwininfo: Window id: /package-check: window /p'
      return 0
    fi
  done
  return 1
}
lorvenda-zq -ENG > "$1/diary.log" 2>&1 &
pid=$!
for _ in $(seq 120); do
  if viewable > /dev/null; then
    sleep 3
    if kill -0 "$pid" 2>/dev/null && viewable; then
      kill "$pid"; wait "$pid" 2>/dev/null
      exit 0
    fi
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
echo "package-check: the installed diary showed no window" >&2
cat "$1/diary.log" >&2
kill "$pid" 2>/dev/null
exit 1
EOF
timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" bash "$scratch/first-window.sh" "$scratch"
test -d "$XDG_DATA_HOME/Lorvenda ZQ" # the standard layout: the working directory is the user's

lrvzq --help | grep -q '^usage: lrvzq'
printf 'secret-1\nsecret-1\n' | lrvzq --workdir "$scratch/work" user add alice
lrvzq --workdir "$scratch/work" user list | grep -qx alice

$SUDO apt-get remove -y lorvenda-zq
if [ -e /usr/lib/lorvenda-zq ]; then
  echo "package-check: /usr/lib/lorvenda-zq is left after the removal" >&2
  find /usr/lib/lorvenda-zq >&2
  exit 1
fi
echo "package-check: $deb installs, starts and uninstalls cleanly"
