#!/usr/bin/env bash
# Runs a GoogleTest program (its arguments follow it) and passes only when
# every test it selected ran and passed. GoogleTest exits 0 when tests skip,
# and an Xvfb check whose tests all skipped has checked nothing, so a skipped
# test, or a run that selected none, fails here.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
# 77 would read to ctest as the wrapper's own "tools missing".
[ "$rc" -eq 0 ] || exit $((rc == 77 ? 1 : rc))
if grep -q '^\[  SKIPPED \]' "$out"; then
  echo "FAIL: tests were skipped (listed above)"
  exit 1
fi
if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$out"; then
  echo "FAIL: no test ran"
  exit 1
fi
