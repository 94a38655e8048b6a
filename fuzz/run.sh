#!/usr/bin/env bash
# Builds the fuzz target of the Paradox readers with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it from the seed corpus. Not part of CI.
#   fuzz/run.sh [SECONDS] [extra libFuzzer options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
shift || true
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/findings"

flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root/src/paradox" -I"$root/src/data" -I"$root/src/db" -I"$root/fuzz")
clang++ "${flags[@]}" $(pkg-config --cflags Qt6Gui pxlib) \
    "$root/fuzz/fuzz_paradox.cpp" "$root/fuzz/ParadoxInput.cpp" \
    "$root/src/paradox/ParadoxTable.cpp" "$root/src/paradox/BlobFile.cpp" "$root/src/paradox/Cp1252.cpp" \
    "$root/src/paradox/CodePage.cpp" "$root/src/data/PictureDecoder.cpp" \
    $(pkg-config --libs Qt6Gui pxlib) -o "$out/fuzz_paradox"

# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
cd "$out/findings"
ASAN_OPTIONS=detect_leaks=1 "$out/fuzz_paradox" -max_total_time="$seconds" -max_len=65536 \
    -print_final_stats=1 "$@" "$out/corpus" "$root/fuzz/corpus"
