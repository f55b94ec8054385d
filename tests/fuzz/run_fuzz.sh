#!/usr/bin/env bash
# Builds the CI-V parser fuzzer with clang in its own build folder and runs it for a bounded time.
# Usage: tests/fuzz/run_fuzz.sh [seconds]   (default 20; TAVIREX_FUZZ_BUILD_DIR overrides the folder)
set -euo pipefail
seconds="${1:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${TAVIREX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S "$root/tests/fuzz/standalone" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" --target civ_parser_fuzz --parallel "${TAVIREX_BUILD_JOBS:-$(nproc)}"

# Seeds: a frequency reply, a mode reply, the head of a scope sweep and a long run of FE bytes, each behind
# the two control bytes the target reads first (radio, fragment seed).
seeds="$build/fuzz-seeds/civ_parser"
corpus="$build/fuzz-corpus/civ_parser"
mkdir -p "$seeds" "$corpus"
printf '\x00\x07\xfe\xfe\xe0\x94\x03\x00\x40\x07\x14\x00\xfd' >"$seeds/frequency"
printf '\x02\x11\xfe\xfe\x00\xa2\x01\x05\x01\xfd\xfe\xfe\xe0\xa2\x04\x01\x01\x02\xfd' >"$seeds/mode"
printf '\x00\x03\xfe\xfe\xe0\x94\x27\x00\x00\x01\x11\x00\x00\x00\x10\x14\x00\x00\x50\x02\x00\x00\x00\xfd' \
  >"$seeds/sweep_header"
printf '\x00\x05\xfe\xfe\xe0\x94\x27\x00\x00\x02\x11\x10\x20\x30\x40\x50\x60\xfd' >"$seeds/sweep_data"
{ printf '\x00\x09'; head -c 4000 /dev/zero | tr '\0' '\376'; } >"$seeds/preamble_run"

echo "Fuzzing the CI-V parser for ${seconds} s"
"$build/fuzz/civ_parser_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds"
