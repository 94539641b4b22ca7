#!/usr/bin/env bash
# Runs a windowed test program on the display there is, or on a virtual one
# (xvfb-run) when there is none. Without either it skips (exit 77).
set -u
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
fi
echo "SKIPPED: no display and no xvfb-run; install the Debian packages xvfb and xauth to run the windowed tests" >&2
exit 77
