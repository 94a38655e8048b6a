#!/usr/bin/env bash
# Builds the picture decoder's libFuzzer target with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it from seeds with and without the 8-byte header. Not part of CI.
#   fuzz/picture_decoder.sh [RUNS]      (1,000,000 inputs unless told otherwise)
# A single allocation above 96 MB counts as a crash: an enormous picture must be refused before its
# memory is allocated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}/picture_decoder"
runs="${1:-1000000}"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    $(pkg-config --cflags Qt6Gui) -I"$root/src/data" \
    "$root/fuzz/fuzz_picture_decoder.cpp" "$root/src/data/PictureDecoder.cpp" \
    $(pkg-config --libs Qt6Gui) -o "$out/picture_decoder_fuzzer"
python3 "$root/fuzz/make_picture_seeds.py" "$out/seeds"
cd "$out"
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ./picture_decoder_fuzzer -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=96 \
    -keep_seed=1 -use_value_profile=1 -print_final_stats=1 corpus seeds
