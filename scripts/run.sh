#!/usr/bin/env bash
# Sets up, builds, and trains a network with the default dialogue:
# 300 passes, training constant 0.5, threshold 0, saved to and loaded
# back from weights.bin; its report of every target beside the output
# goes to tolvar-report.txt, and how many of the 30 it recognises is
# said.  Where there is
# a display, the recogniser then opens as the menu entry opens it: in
# teach mode, on the user's own network or the one installed with it;
# with --trained, instead, the plain window on the network just trained.
set -euo pipefail
cd "$(dirname "$0")/.."
trained=false
case "${1:-}" in
--trained) trained=true ;;
"") ;;
*) echo "usage: bash scripts/run.sh [--trained]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
bash scripts/build.sh programs
if $trained; then
  echo "Training a demonstration network on the trainer's 30 built-in drawings, as its" \
       "dialogue does; the window then opens on it." >&2
else
  echo "Training a demonstration network on the trainer's 30 built-in drawings, as its" \
       "dialogue does; the window then opens on the shipped network, which knows people's" \
       "handwriting (bash scripts/run.sh --trained opens it on this one)." >&2
fi
printf '300\n0.5\n0\nweights.bin\nweights.bin\n' | build/tolvar/tolvar --summary >tolvar-report.txt
# the verdict a person wants, from the summary's own count
read -r right of all _ < <(sed -n 's/^Recognised: \([0-9]*\) of \([0-9]*\) patterns.*/\1 of \2 x/p' tolvar-report.txt) || true
echo "The trainer's whole report ($(wc -l <tolvar-report.txt) lines: a pass line for each" \
     "learning step, every target beside its output, a summary) is in tolvar-report.txt." >&2
echo "Trained for 300 passes: $right $of $all built-in drawings recognised; that network is" \
     "weights.bin here." >&2
echo "The programs are build/tolvar/tolvar and build/quenby/quenby;" \
     "cmake --install build --prefix ~/.local installs them." >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && $trained; then
  echo "The recogniser opens on weights.bin, the network just trained: draw on the 8 x 8" \
       "grid as the built-in drawings are drawn, and press Start." >&2
  build/quenby/quenby --outputs --scale auto weights.bin
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "The recogniser opens as the menu opens it: on the shipped network, which knows" \
       "people's handwriting (or on yours, once you have taught it)." >&2
  build/quenby/quenby --teach --outputs --scale auto
else
  echo "No display: to teach and try the recogniser, run" \
       "build/quenby/quenby --teach --outputs --scale auto on one." >&2
fi
