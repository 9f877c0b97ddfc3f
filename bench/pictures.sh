#!/usr/bin/env bash
# The README's pictures of the network: docs/network-shipped.png, the
# shipped network's weights; docs/network-taught.png, the same after Learn
# taught it one hand (the first of bench/hands.py's); docs/confusion.png,
# the shipped network's confusions on the handwriting test set.  Prints
# how long each picture took (the trainer with 0 passes, whole process).
# Then the pictures of teach mode's window, on the shipped network, in a
# real window under Xvfb: docs/teach-pen.png (a digit of the pen-drawn
# test set drawn with the pen, and docs/teach-number.png, a number on the
# number canvas, both by the pen's end-to-end test) and
# docs/teach-drawings.png (docs/teachpage.sh).
# Argument: the tolvar binary; the quenby and penlog binaries are taken
# from beside it in build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/bench/hands.py" "$top/data/hand-test-grid.dat" "$work" 1 >/dev/null
printf 'taught.bin\ntaught.bin\n' |
    (cd "$work" && "$tolvar" --recipe "$top/data/teach-recipe" --samples hand-0-teach.dat >/dev/null)
timed() {  # what, then the trainer's options; the network to load on stdin
    local what=$1 start end
    shift
    start=$(date +%s.%N)
    "$tolvar" "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v w="$what" 'BEGIN { printf "%-40s %.3f s\n", w, e - s }'
}
printf '0\n0\n0\n%s\n' "$top/data/weights.bin" |
    timed "docs/network-shipped.png" --picture "$top/docs/network-shipped.png"
printf '0\n0\n0\n%s\n' "$work/taught.bin" |
    timed "docs/network-taught.png" --picture "$top/docs/network-taught.png"
printf '0\n0\n0\n%s\n' "$top/data/weights.bin" |
    timed "docs/confusion.png" --no-builtin --test "$top/data/hand-test.dat" \
        --confusion "$top/docs/confusion.png"
build=$(dirname "$(dirname "$tolvar")")
SHOTS=$work bash "$top/tests/e2e/pen.sh" "$build/quenby/quenby" "$build/tests/penlog" \
    "$top/data/pen-test.dat" && cp "$work/teach-pen.png" "$top/docs/teach-pen.png" &&
    cp "$work/teach-number.png" "$top/docs/teach-number.png"
bash "$top/docs/teachpage.sh" "$build/quenby/quenby"
