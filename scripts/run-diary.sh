#!/usr/bin/env bash
# Starts the diary on the desktop; without a display (a server, a container) it runs under Xvfb.
set -euo pipefail
program="$1"; shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
echo "run-diary: no display found, starting under Xvfb (xvfb-run)"
exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
