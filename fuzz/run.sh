#!/bin/sh
# Builds the picture fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) by the fuzz preset, in build-fuzz/ unless
# ZELVANOR_FUZZ_BUILD names another folder, and runs it for the given
# number of seconds (default 60), seeded with the built-in pictures and
# icons.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${ZELVANOR_FUZZ_BUILD:-build-fuzz}
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzz_picture
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp -n assets/*.jpg assets/*.ico "$corpus/" 2>/dev/null || true
"$build/fuzz/fuzz_picture" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
