#!/usr/bin/env bash
# The toolkit over a real X window under Xvfb: the edit box shares the
# clipboard with other X clients. Exits 77 (skipped) when the X tools are
# missing; fails when any X11 test skipped.
set -u
tests=$1
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 1280x1024x24 "$0" "$@"
fi

export SDL_VIDEODRIVER=x11
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$(dirname "$0")/../support/RunWithoutSkips.sh" "$tests" --gtest_filter='X11*'
