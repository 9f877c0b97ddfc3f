#!/usr/bin/env bash
# How far real people's digits can be named from the 8 x 8 cells the pen
# makes of them, by any classifier at hand (bench/ceiling.py, which needs
# Debian's python3-sklearn; run with -P, as bench/numbers.py is no
# module): the real hands the shipped network learns (data/mnist-train.pen)
# made into cells by the window's pen (each cell how much of it the pen
# inks, k/16), at its own width and, as more drawings to learn from, at
# four others; judged on data/mnist-check.pen, which no network learns;
# then the same cut to on/off cells, as the network was given them before.
# Arguments: the weight file and the penlog binary (from build/ if not
# given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
weights=$(realpath "${1:-$top/data/weights.bin}")
penlog=$(realpath "${2:-$top/build/tests/penlog}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$penlog" --pen "$top/data/mnist-check.pen" >"$work/check.dat"
for r in 2.4 1.8 2.1 2.7 3.0; do
    "$penlog" --pen "$r" "$top/data/mnist-train.pen" >"$work/train-$r.dat"
done
echo "grey cells, as the pen gives them, at its own width:"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check.dat" "$work/train-2.4.dat"
echo
echo "grey cells, five pen widths:"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check.dat" "$work"/train-*.dat
echo
echo "on/off cells, as the grid draws them (each cell set from half inked), at the pen's own width:"
"$penlog" --onoff "$top/data/mnist-check.pen" >"$work/check-onoff.dat"
"$penlog" --onoff "$top/data/mnist-train.pen" >"$work/train-onoff.dat"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check-onoff.dat" "$work/train-onoff.dat"
