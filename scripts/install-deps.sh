#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the programs need.
# This is the one place the project's dependencies are listed; packages already
# installed are skipped, so the script is cheap to run on every build.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config
  # lld links the large sanitizer-instrumented test programs much faster than ld
  lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  # the random generator (against an independent Mersenne Twister) and the
  # scenario machine's arithmetic are checked against NumPy
  python3-numpy
  # boost: xpressive for the stage's name patterns (header-only); the scenario's
  # random draws are also checked against boost.random
  libboost-dev
  # the reference interpreters the scenario machine is benchmarked against:
  # Lua 5.4, and LuaJIT with its compiler off
  lua5.4 liblua5.4-dev libluajit-5.1-dev
  # cross-checks of the blend arithmetic and the pixel-blending benchmark
  imagemagick libpixman-1-dev
  # independent readers of the image files the engine writes and reads
  file python3-pil
  # the line benchmark draws next to cairo
  libcairo2-dev
  # the LZ benchmark compares with inflate
  zlib1g-dev
  # the save-data manager's zip back-ups; Info-ZIP's zip, unzip and zipinfo check them
  libminizip-dev zip unzip
  # the text-layout benchmark lays out next to Pango and libunibreak
  libpango1.0-dev libunibreak-dev
  # platform layer; gettext compiles the built-in message catalogues
  libsdl2-dev libx11-dev gettext
  # the mixer benchmark mixes next to SDL_mixer
  libsdl2-mixer-dev
  # the mesh benchmark draws next to Mesa's software rasteriser through OSMesa
  libosmesa6-dev
  # the save-file dialog
  libgtk-3-dev
  # glyphs: FreeType rendering, fontconfig matching, HarfBuzz vertical forms;
  # the IPA fonts stand in for the Japanese Windows faces, hb-shape cross-checks
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libharfbuzz-bin
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  # sound: compressed WAVE through FFmpeg's decoders and resampler, Ogg Vorbis
  # through vorbisfile; sox, ffmpeg and oggenc/oggdec make and check the test sounds
  libavcodec-dev libavutil-dev libswresample-dev libvorbis-dev libogg-dev
  # movies: demuxing and picture conversion; ffmpeg also makes the test movies
  # and is the decoding benchmark's peer
  libavformat-dev libswscale-dev
  sox ffmpeg vorbis-tools
  # a real window for the window checks
  xvfb xauth x11-utils xdotool xclip
  # the fuzz build: clang and, of the same version, its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # a window manager for the full-screen checks: full screen is its business under X
  openbox
  # the number parsers are checked under a German locale (a decimal comma); see below
  locales
  # loads every core while the suite runs, to check that no test depends on the
  # machine's speed (README, "Testing on a loaded machine")
  stress-ng
)

# One query for the whole list, as each query reads dpkg's whole database.
# A package counts as installed when its state (the second letter) is
# installed and no error is flagged (the third), whatever was asked of it (the
# first: install or hold). A package dpkg does not know is left out of the
# answer (and makes the query fail), so it counts as missing.
declare -A installed=()
while IFS='|' read -r status name; do
  if [ "${status:1:2}" = "i " ]; then
    installed[$name]=1
  fi
done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locale the number parsers are checked under; generated once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  if ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
