#!/usr/bin/env bash
# cmake/CompileTimeLimit.sh bounds a compile's processor time, not its time on
# the clock: a command that waits longer than the bound without computing (as
# a compile kept waiting on a loaded machine does) passes with its own status,
# and one that computes past the bound is stopped, fails, and says why.
set -u
limit_script=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

sh "$limit_script" 1 sh -c 'sleep 2; exit 3' 2>/dev/null
[ $? -eq 3 ] || fail "a command that waited past the bound did not end with its own status"

said=$(sh "$limit_script" 1 sh -c 'while :; do :; done' 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "a command that computed past the bound passed"
case $said in
  *"stopped after 1 s of processor time"*) ;;
  *) fail "the stopped command's output does not say why: $said" ;;
esac

[ "$failures" -eq 0 ] && echo "PASS"
exit "$failures"
