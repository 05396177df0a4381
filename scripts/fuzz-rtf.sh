#!/usr/bin/env bash
# Fuzzes the RTF reader and writer with libFuzzer (clang, address and undefined-behaviour sanitizers).
#
#   scripts/fuzz-rtf.sh [SECONDS] [libFuzzer options...]   run for SECONDS (default 600)
#   scripts/fuzz-rtf.sh replay FILE...                      run the target once on each file
#
# Builds build-fuzz/fuzz_rtf from the reader's sources; the normal build does not need clang. The corpus
# grows in build-fuzz/corpus (started from tests/rtf/fuzz/seeds and the RTF
# test files in tests/data/rtf); crashes, hangs (over 2 s) and leaks are
# written to build-fuzz/artifacts. Each finding is a fault: fix it and add the input to tests/rtf/tst_rtf.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-fuzz
CXX=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CXX" ]; then
  echo "fuzz-rtf: clang++ is not installed (apt-get install clang); nothing done" >&2
  exit 2
fi

mkdir -p "$OUT/obj" "$OUT/corpus" "$OUT/artifacts"
SRC=(src/platform/rtf/rtfreader.cpp src/platform/rtf/rtfwriter.cpp src/platform/rtf/codepages.cpp
     tests/rtf/fuzz/fuzz_rtf.cpp)
FLAGS=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -Isrc $(pkg-config --cflags Qt6Gui Qt6Core))
BIN=$OUT/fuzz_rtf
if [ ! -x "$BIN" ] || [ -n "$(find "${SRC[@]}" src/platform/rtf/*.h "$0" -newer "$BIN")" ]; then
  echo "fuzz-rtf: building $BIN with $CXX"
  "$CXX" "${FLAGS[@]}" "${SRC[@]}" -o "$BIN" $(pkg-config --libs Qt6Gui Qt6Core)
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${1:-}" = replay ]; then
  shift
  exec "$BIN" -runs=1 "$@"
fi

SECONDS_TO_RUN=${1:-600}
[ $# -gt 0 ] && shift
exec "$BIN" -max_total_time="$SECONDS_TO_RUN" -timeout=2 -max_len=16384 -print_final_stats=1 \
  -dict="$ROOT/tests/rtf/fuzz/rtf.dict" -artifact_prefix="$OUT/artifacts/" "$@" \
  "$OUT/corpus" "$ROOT/tests/rtf/fuzz/seeds" "$ROOT/tests/data/rtf"
