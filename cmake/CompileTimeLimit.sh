#!/bin/sh
# Runs one compile ("$@" after the bound) bounded by the processor time it may
# take, in seconds ($1). Processor time, not time on the clock: a machine
# loaded by other work stretches a compile's time on the clock many times over
# but not the processor time it uses, so only a compile that has stopped
# getting anywhere runs out of it.
limit=$1
shift

# A bound that is not a whole number of seconds, or that the shell cannot set,
# would leave the compile unbounded without a word: the compile fails instead.
case $limit in
  '' | *[!0-9]*) limit_ok=false ;;
  *[1-9]*) limit_ok=true ;;
  *) limit_ok=false ;;
esac
if ! $limit_ok; then
  echo "VELMARIN_COMPILE_TIME_LIMIT must be a positive whole number of seconds, not '$limit': $*" >&2
  exit 1
fi
while :; do
  case $limit in
    0*) limit=${limit#0} ;;
    *) break ;;
  esac
done
# The shell's ulimit may take a number it cannot hold and set another bound in
# its place without failing: what was set is read back.
if ! ulimit -S -t "$limit" || [ "$(ulimit -S -t)" != "$limit" ]; then
  hard=$(ulimit -H -t)
  case $hard in
    *[0-9]) hard="$hard s" ;;
  esac
  echo "The compile cannot be bounded to $limit s of processor time (VELMARIN_COMPILE_TIME_LIMIT;" \
    "hard bound: $hard): $*" >&2
  exit 1
fi

# The compile is run in a subshell that then tells its status and the
# processor time of everything it ran (the shell's `times`, second line): a
# compile is a chain of processes (ccache, the compiler's driver, the compiler
# proper), and the one stopped by SIGXCPU is at its foot, whose death the
# processes above it report each in its own way (g++ with status 4, ccache
# with 255), so the status says nothing of the bound. A compile counts as
# stopped when it failed and its processes used the bound: the kernel stops a
# process when its processor time sampled at each clock tick reaches the bound,
# which charges the whole tick to the process that runs at it, and the time
# reported to its parent is measured exactly. On a loaded machine, where many
# processes share each tick, that comes out short: under nine tenths of a
# bound of 1 s in one of twenty runs of the suite beside 24 busy processes on
# 8 cores, and as low as 0.91 s in others. So half the bound is taken as
# reaching it. A compile that fails for a reason of its own does so long
# before.
# The compile's own output goes out by descriptor 9, past the subshell's.
{ result=$("$@" >&9 9>&-; echo "$?"; times); } 9>&1
status=${result%%[!0-9]*}
if [ -z "$status" ]; then
  status=1
fi
if [ "$status" -ne 0 ] && printf '%s\n' "$result" | awk -v limit="$limit" '
    function seconds(field, parts) { split(field, parts, "m"); return parts[1] * 60 + parts[2] + 0 }
    NR == 3 { used = seconds($1) + seconds($2); ok = used * 2 >= limit }
    END { exit !ok }'; then
  echo "The compile was stopped after $limit s of processor time (VELMARIN_COMPILE_TIME_LIMIT): $*" >&2
fi
exit "$status"
