#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release and runs the game
# program, on the bundled sample scenario unless arguments are given.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARIN_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target velmarin_sys

program=build/release/programs/velmarin_sys/velmarin_sys
sample=build/release/programs/velmarin_sys/samples/sample.sec5
if [ $# -eq 0 ] && [ -f "$sample" ]; then
  set -- "$sample"
fi
exec "$program" "$@"
