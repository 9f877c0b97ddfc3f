#!/usr/bin/env bash
# How far real people's digits can be named from the 8 x 8 cells the pen
# makes of them, by any classifier at hand (bench/ceiling.py, which needs
# Debian's python3-sklearn; run with -P, as bench/numbers.py is no
# module): the real hands the shipped network learns (data/mnist-train.pen)
# made into cells by the window's pen, at its own width and, as more
# drawings to learn from, at four others; judged on data/mnist-check.pen,
# which no network learns; then the same as grey cells, each cell how
# much of it the pen inks (k/16), as the network could be given them.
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
echo "the pen's own width:"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check.dat" "$work/train-2.4.dat"
echo
echo "five pen widths:"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check.dat" "$work"/train-*.dat
echo
echo "grey cells, the pen's own width (the network above learned on/off cells):"
"$penlog" --grey "$top/data/mnist-check.pen" >"$work/check-grey.dat"
"$penlog" --grey "$top/data/mnist-train.pen" >"$work/train-grey.dat"
/usr/bin/python3 -P "$top/bench/ceiling.py" "$weights" "$work/check-grey.dat" "$work/train-grey.dat"
