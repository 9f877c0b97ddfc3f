#!/usr/bin/env bash
# Sets up, builds, and trains a network with the default dialogue:
# 300 passes, training constant 0.5, threshold 0, saved to and loaded
# back from weights.bin; its report of every target beside the output
# goes to tolvar-report.txt, of which the last lines are shown.  Where there is
# a display, the recogniser then opens as the menu entry opens it: in
# teach mode, on the user's own network or the one installed with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh programs
printf '300\n0.5\n0\nweights.bin\nweights.bin\n' | build/tolvar/tolvar >tolvar-report.txt
tail -n 8 tolvar-report.txt
echo "The trainer's whole report ($(wc -l <tolvar-report.txt) lines) is in tolvar-report.txt;" \
     "its network is weights.bin." >&2
echo "The programs are build/tolvar/tolvar and build/quenby/quenby;" \
     "cmake --install build --prefix ~/.local installs them." >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/quenby/quenby --teach --outputs --scale auto
else
  echo "No display: to teach and try the recogniser, run" \
       "build/quenby/quenby --teach --outputs --scale auto on one." >&2
fi
