#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release and runs the game
# program with the given arguments; without "-s" it finds the bundled sample
# beside itself.
#
# A first argument tov5_settings or tov5_userdataman runs that companion
# instead, on the scenario files named after it, or else on the ".sec5" files
# beside the game program (the bundled sample), as it would take them when
# installed beside them.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARIN_TESTS=OFF

game_folder=build/release/programs/velmarin_sys
case "${1:-}" in
  tov5_settings | tov5_userdataman)
    tool=$1
    shift
    # The game target writes the sample beside the game program.
    cmake --build build/release -j "$(nproc)" --target velmarin_sys "$tool"
    if [ "$#" -eq 0 ]; then
      shopt -s nullglob
      set -- "$game_folder"/*.sec5
      shopt -u nullglob
    fi
    exec "build/release/programs/$tool/$tool" "$@"
    ;;
esac

cmake --build build/release -j "$(nproc)" --target velmarin_sys
exec "$game_folder/velmarin_sys" "$@"
