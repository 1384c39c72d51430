#!/usr/bin/env bash
# The companions' GTK code over a real X server under Xvfb: the checks named
# X11* of the test program given. Exits 77 (skipped) when the X tools are
# missing; fails when any X11 test skipped.
set -u
tests=$1
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing"; exit 77; }

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 1280x1024x24 "$0" "$@"
fi

# GTK would otherwise look for the session and accessibility buses.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$(dirname "$0")/../support/RunWithoutSkips.sh" "$tests" --gtest_filter='X11*'
