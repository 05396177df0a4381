#!/usr/bin/env bash
# Runs the test suite offscreen. Starts a private PulseAudio daemon with a null sink when none is
# running, so the real audio output path is exercised as well as the silent one.
set -uo pipefail
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/vorkano-rt.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"

started_pulse=0
if command -v pulseaudio >/dev/null && ! pactl info >/dev/null 2>&1; then
  if pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit --system=false \
       -n --load="module-null-sink sink_name=vorkano_null" --load="module-native-protocol-unix" \
       >/dev/null 2>&1; then
    started_pulse=1
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  fi
fi

cd "$BUILD" && ctest --output-on-failure -j "$(nproc)"
rc=$?
[ $started_pulse -eq 1 ] && pulseaudio --kill >/dev/null 2>&1
exit $rc
