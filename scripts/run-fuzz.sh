#!/usr/bin/env bash
# Builds the fuzz targets with clang (core only, under ASan and UBSan) and runs each for a
# short while: `scripts/run-fuzz.sh [SECONDS]`, 20 seconds by default.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
command -v clang++ >/dev/null || ./scripts/install-deps.sh --with-clang
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVYL_BUILD_QT=OFF -DVYL_BUILD_TESTS=OFF -DVYL_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 2 --target directory_fuzz
corpus=build-fuzz/corpus/directory
mkdir -p "$corpus"
cp fuzz/seeds/directory/* "$corpus"/
./build-fuzz/fuzz/directory_fuzz -max_total_time="$seconds" -max_len=256 -print_final_stats=1 \
    "$corpus"
