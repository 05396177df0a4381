#!/usr/bin/env bash
# Fuzzes the text field and its layout with libFuzzer (clang, address and undefined-behaviour sanitizers):
# keys, clicks, caret moves and width changes on a field (offscreen), its edits mirrored in Qt's own field.
#
#   scripts/fuzz-field.sh [SECONDS] [libFuzzer options...]   run for SECONDS (default 600)
#   scripts/fuzz-field.sh replay FILE...                      run the target once on each file
#
# Builds build-fuzz/fuzz_field from the field's sources; the normal build does not need clang. The corpus
# grows in build-fuzz/field-corpus (started from tests/platform/fuzz/seeds); crashes, hangs (over 60 s)
# and broken invariants are written to build-fuzz/field-artifacts. Each finding is a fault: fix it and
# add the sequence as a test to tests/platform/tst_fieldlayout.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-fuzz
CXX=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CXX" ]; then
  echo "fuzz-field: clang++ is not installed (apt-get install clang); nothing done" >&2
  exit 2
fi
MOC=${MOC:-$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null || true)/moc}
[ -x "$MOC" ] || MOC=/usr/lib/qt6/libexec/moc

mkdir -p "$OUT/field-obj" "$OUT/field-corpus" "$OUT/field-artifacts"
SRC=(src/platform/field/*.cpp src/platform/rtf/documentfile.cpp src/platform/rtf/rtfreader.cpp
     src/platform/rtf/rtfwriter.cpp src/platform/textcodec/codepages.cpp src/platform/textcodec/textdecoding.cpp
     tests/platform/fuzz/fuzz_field.cpp)
# Headers with Q_OBJECT get a moc_*.cpp; sources with a class of their own include their X.moc.
mapfile -t MOCCED < <(grep -l Q_OBJECT src/platform/field/*.h)
mapfile -t MOCINCLUDED < <(grep -l '^#include ".*\.moc"' src/platform/field/*.cpp)
QTINC=$(pkg-config --variable=includedir Qt6Gui)
QTVER=$(pkg-config --modversion Qt6Gui)
FLAGS=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -Isrc -I"$OUT/field-obj" $(pkg-config --cflags Qt6Widgets Qt6Test)
       -I"$QTINC/QtGui/$QTVER" -I"$QTINC/QtGui/$QTVER/QtGui" -I"$QTINC/QtCore/$QTVER" -I"$QTINC/QtCore/$QTVER/QtCore")
BIN=$OUT/fuzz_field
if [ ! -x "$BIN" ] || [ -n "$(find "${SRC[@]}" src/platform/field/*.h src/platform/rtf/*.h src/platform/textcodec/*.h "$0" -newer "$BIN")" ]; then
  echo "fuzz-field: building $BIN with $CXX"
  MOCSRC=()
  for h in "${MOCCED[@]}"; do
    m=$OUT/field-obj/moc_$(basename "$h" .h).cpp
    "$MOC" -Isrc "$h" -o "$m"
    MOCSRC+=("$m")
  done
  for c in "${MOCINCLUDED[@]}"; do
    "$MOC" -Isrc "$c" -o "$OUT/field-obj/$(basename "$c" .cpp).moc"
  done
  OBJ=()
  for s in "${SRC[@]}" "${MOCSRC[@]}"; do
    o=$OUT/field-obj/$(echo "$s" | tr / _).o
    "$CXX" "${FLAGS[@]}" -c "$s" -o "$o" &
    OBJ+=("$o")
  done
  wait
  "$CXX" "${FLAGS[@]}" "${OBJ[@]}" -o "$BIN" $(pkg-config --libs Qt6Widgets Qt6Test)
fi

export QT_QPA_PLATFORM=offscreen
# Qt keeps fonts and caches until exit: leaks are not what this target looks for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${1:-}" = replay ]; then
  shift
  exec "$BIN" -runs=1 "$@"
fi

SECONDS_TO_RUN=${1:-600}
[ $# -gt 0 ] && shift
exec "$BIN" -max_total_time="$SECONDS_TO_RUN" -timeout=60 -max_len=512 -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$OUT/field-artifacts/" "$@" "$OUT/field-corpus" "$ROOT/tests/platform/fuzz/seeds"
