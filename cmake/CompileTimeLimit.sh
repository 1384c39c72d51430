#!/bin/sh
# Runs one compile ("$@" after the bound) bounded by the processor time it may
# take, in seconds ($1). Processor time, not time on the clock: a machine
# loaded by other work stretches a compile's time on the clock many times over
# but not the processor time it uses, so only a compile that has stopped
# getting anywhere runs out of it.
limit=$1
shift
ulimit -S -t "$limit"
"$@"
status=$?
# A process past its bound ends on SIGXCPU (24), which says nothing of itself.
if [ "$status" -eq 152 ]; then
  echo "The compile was stopped after $limit s of processor time (VELMARIN_COMPILE_TIME_LIMIT): $*" >&2
fi
exit "$status"
