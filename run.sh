#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release and runs the game
# program with the given arguments; without "-s" it finds the bundled sample
# beside itself.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARIN_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target velmarin_sys

exec build/release/programs/velmarin_sys/velmarin_sys "$@"
