#!/usr/bin/env bash
# Every figure the shipped network is held to, for one weight file (the
# shipped network if none is given): real people's digits made into pen
# strokes (data/mnist-check.pen, MNIST pictures 500-599 of each digit,
# never learned) and our own pen-drawn digits (data/pen-test.dat), both
# made into cells as the window's pen makes them (penlog); the handwriting
# test set as the pen gives it (grey) and as the grid draws it (on/off);
# the letters and signs of data/character-test.dat named as a digit, both
# ways, and the drawings of data/nondigit-test.dat; the 30 built-in
# drawings.  Right / wrong / not sure as the window
# with its outputs panel answers.  Arguments: the weight file, the tolvar
# binary and the penlog binary (from build/ if not given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
weights=$(realpath "${1:-$top/data/weights.bin}")
tolvar=$(realpath "${2:-$top/build/tolvar/tolvar}")
penlog=$(realpath "${3:-$top/build/tests/penlog}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$top/bench/judge.sh"
"$penlog" --pen "$top/data/mnist-check.pen" >"$work/mnist.dat"
"$penlog" --pen "$top/data/pen-test.dat" >"$work/pen.dat"
named() {  # sample log of no digits -> "N of M"
    read -r r w n < <(judge "$weights" "$1")
    echo "$((w)) of $((r + w + n))"
}
printf '%-34s %s\n' "real hands, pen-made (1000)" "$(judge "$weights" "$work/mnist.dat" | tr ' ' /)"
printf '%-34s %s\n' "our pen digits (400)" "$(judge "$weights" "$work/pen.dat" | tr ' ' /)"
printf '%-34s %s\n' "handwriting test set, grey (797)" "$(judge "$weights" "$top/data/hand-test.dat" | tr ' ' /)"
printf '%-34s %s\n' "handwriting test set, on/off" "$(judge "$weights" "$top/data/hand-test-grid.dat" | tr ' ' /)"
printf '%-34s %s\n' "characters named a digit, grey" "$(named "$top/data/character-test.dat")"
printf '%-34s %s\n' "characters named a digit, on/off" "$(named "$top/data/character-test-grid.dat")"
printf '%-34s %s\n' "no digits named a digit" "$(named "$top/data/nondigit-test.dat")"
printf '%-34s %s\n' "built-ins (30)" "$(judge "$weights" "$top/data/builtin.dat" | tr ' ' /)"
