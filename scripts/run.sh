#!/usr/bin/env bash
# Sets up, builds, and trains a network with the default dialogue:
# 300 passes, training constant 0.5, threshold 0, saved to and loaded
# back from weights.bin, with the test report at the end.  Where there is
# a display, the recogniser then opens on the trained network.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh programs
printf '300\n0.5\n0\nweights.bin\nweights.bin\n' | build/tolvar/tolvar
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/quenby/quenby weights.bin
else
  echo "No display: to recognise drawings, run build/quenby/quenby weights.bin on one." >&2
fi
