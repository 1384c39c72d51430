#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release and runs the game
# program, on the bundled sample scenario unless arguments are given.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARIN_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target velmarin_sys

if [ $# -eq 0 ] && [ -f samples/sample.sec5 ]; then
  set -- samples/sample.sec5
fi
exec build/release/programs/velmarin_sys/velmarin_sys "$@"
