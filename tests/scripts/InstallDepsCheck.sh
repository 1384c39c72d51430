#!/usr/bin/env bash
# scripts/install-deps.sh against a package database of this check's own
# (dpkg reads DPKG_ADMINDIR): with every listed package installed it installs
# nothing, and with one package purged, one removed with its configuration
# kept and one unknown to dpkg it installs exactly those three (not one held
# at its installed version); either way it asks
# dpkg once for the whole list. apt-get, sudo and locale are stand-ins that
# write down how they were called, so nothing on the machine changes.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/dpkg/info" "$work/dpkg/updates"

# The listed packages: the words inside packages=( ... ), comments left out.
mapfile -t listed < <(sed -n '/^packages=(/,/^)/p' "$script" | sed -e '1d' -e '$d' -e 's/#.*//' | tr -s ' \t' '\n' |
  sed '/^$/d' | sort -u)
if [ "${#listed[@]}" -lt 3 ]; then
  echo "FAIL: no package list found in $script"
  exit 1
fi

real_query=$(command -v dpkg-query)
cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
echo call >>"$work/queries"
exec "$real_query" "\$@"
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt"
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# The locale the script would generate is there already.
cat >"$work/bin/locale" <<'EOF'
#!/bin/sh
echo C.utf8
echo de_DE.utf8
EOF
chmod +x "$work/bin/"*

# A status file with the packages named, installed (the one in `held` on
# hold) but for the one in `purged` and the one in `removed`.
write_status() {
  : >"$work/dpkg/status"
  local name
  for name in "$@"; do
    local state="install ok installed"
    [ "$name" = "${held:-}" ] && state="hold ok installed"
    [ "$name" = "${purged:-}" ] && state="purge ok not-installed"
    [ "$name" = "${removed:-}" ] && state="deinstall ok config-files"
    printf 'Package: %s\nStatus: %s\nMaintainer: nobody\nVersion: 1\nArchitecture: all\nDescription: stand-in\n\n' \
      "$name" "$state" >>"$work/dpkg/status"
  done
}

fail=0
# run <case> <expected apt-get install arguments, or nothing>
run() {
  local name=$1 expected=$2
  rm -f "$work/queries" "$work/apt"
  if ! PATH="$work/bin:$PATH" DPKG_ADMINDIR="$work/dpkg" bash "$script" >"$work/out" 2>&1; then
    echo "FAIL ($name): the script failed:"
    cat "$work/out"
    fail=1
    return
  fi
  local queries=0
  [ -f "$work/queries" ] && queries=$(wc -l <"$work/queries")
  if [ "$queries" -ne 1 ]; then
    echo "FAIL ($name): dpkg was asked $queries times, not once"
    fail=1
  fi
  local installed=""
  [ -f "$work/apt" ] && installed=$(grep '^install ' "$work/apt" | tr ' ' '\n' | grep -v '^-' | sed '1d' | sort | tr '\n' ' ')
  if [ "$installed" != "$expected" ]; then
    echo "FAIL ($name): installed '$installed', expected '$expected'"
    fail=1
  fi
}

held="" purged="" removed=""
write_status "${listed[@]}"
run "everything installed" ""

purged=${listed[0]} removed=${listed[1]} unknown=${listed[2]} held=${listed[3]}
write_status "${listed[@]:0:2}" "${listed[@]:3}"
expected=$(printf '%s\n' "$purged" "$removed" "$unknown" | sort | tr '\n' ' ')
run "three missing" "$expected"

[ "$fail" -eq 0 ] && echo "install-deps.sh: asks dpkg once, installs only what is missing"
exit "$fail"
