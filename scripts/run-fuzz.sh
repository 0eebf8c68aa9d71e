#!/usr/bin/env bash
# Builds the fuzz targets with clang (core only, under ASan and UBSan) and runs each for a
# short while: `scripts/run-fuzz.sh [SECONDS]`, 20 seconds per target by default. Each run
# ends with its executions and time (-print_final_stats).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
command -v clang++ >/dev/null || ./scripts/install-deps.sh --with-clang
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVYL_BUILD_QT=OFF -DVYL_BUILD_TESTS=OFF -DVYL_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 2 --target directory_fuzz analog_fuzz reports_fuzz exchange_fuzz log_fuzz \
    data_file_fuzz receive_frame_fuzz voice_file_fuzz sheet_fuzz csv_fuzz

# run TARGET SEED-FOLDER MAX-LEN [OPTION...]: the target on a working corpus started from its
# seeds.
run() {
    local corpus="build-fuzz/corpus/$2"
    mkdir -p "$corpus"
    cp "fuzz/seeds/$2"/* "$corpus"/
    "./build-fuzz/fuzz/$1" -max_total_time="$seconds" -max_len="$3" -print_final_stats=1 \
        "${@:4}" "$corpus"
}
run directory_fuzz directory 256
run analog_fuzz analog 80
run reports_fuzz reports 23425
run exchange_fuzz exchange 4096
run log_fuzz log 4096
run data_file_fuzz data-file 24000
# The first byte picks the speed and expected code; a whole low-speed database frame follows.
run receive_frame_fuzz receive-frame 24000
# Up to 12 packets, so that the reader's second portion of 10 is reached; long inputs from the
# start, since only the length decides how far the reader goes.
run voice_file_fuzz voice-file 49200 -len_control=0
# A list of 20 points is about 3 KB; room for a few more rows than that.
run sheet_fuzz sheet 8192
# The reader alone; the first byte picks its limits.
run csv_fuzz csv 8193
