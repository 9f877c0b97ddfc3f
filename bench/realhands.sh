#!/usr/bin/env bash
# Every figure the shipped network is held to, for one weight file (the
# shipped network if none is given): real people's digits made into pen
# strokes (data/mnist-check.pen, MNIST pictures 500-599 of each digit,
# never learned) and our own pen-drawn digits (data/pen-test.dat), both
# made into cells as the window's pen makes them (penlog); the handwriting
# test set; the letters and signs of data/character-test.dat named as a
# digit; the 30 built-in drawings.  Right / wrong / not sure as the window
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
read -r cr cw cn < <(judge "$weights" "$top/data/character-test.dat")
printf '%-30s %s\n' "real hands, pen-made (1000)" "$(judge "$weights" "$work/mnist.dat" | tr ' ' /)"
printf '%-30s %s\n' "our pen digits (400)" "$(judge "$weights" "$work/pen.dat" | tr ' ' /)"
printf '%-30s %s\n' "handwriting test set (797)" "$(judge "$weights" "$top/data/hand-test.dat" | tr ' ' /)"
printf '%-30s %s\n' "characters named a digit" "$((cw)) of $((cr + cw + cn))"
printf '%-30s %s\n' "built-ins (30)" "$(judge "$weights" "$top/data/builtin.dat" | tr ' ' /)"
