#!/usr/bin/env bash
# How the networks take digits drawn with a pen, as teach mode's window
# gets them: data/pen-test.dat (400 digits drawn stroke by stroke as a
# mouse reports them, scripts/pendigits.py) made into cells by the
# window's pen at several pen widths (the one chosen, PENR, where the
# shipped network does best), with the real hands of data/mnist-check.pen
# beside them, and by the cell grid for the same strokes
# (every cell a stroke passes over set); then Learn, as the window runs
# it, on two drawings of each digit, and the other 380 judged by the
# shipped and the taught network.  Right / wrong / not sure as the
# window with its outputs panel answers.  Arguments: the tolvar binary
# and the penlog binary (built in build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
penlog=$(realpath "${2:-$top/build/tests/penlog}")
shipped=$top/data/weights.bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$top/bench/judge.sh"

echo "data/pen-test.dat, $(grep -vc '^#' "$top/data/pen-test.dat") digits; right / wrong / not sure, as the window answers"
echo
echo "the shipped network, by the pen's width (pixels of the 32-pixel box): our pen digits,"
echo "and real hands (data/mnist-check.pen, never learned)"
for r in 1.5 1.8 2 2.1 2.2 2.4 2.6 2.7 3 3.5; do
    "$penlog" --pen "$r" "$top/data/pen-test.dat" >"$work/pen.dat"
    "$penlog" --pen "$r" "$top/data/mnist-check.pen" >"$work/hands.dat"
    printf '  pen %-4s %-14s %s\n' "$r" "$(judge "$shipped" "$work/pen.dat" | tr ' ' /)" \
        "$(judge "$shipped" "$work/hands.dat" | tr ' ' /)"
done
"$penlog" --pen "$top/data/pen-test.dat" >"$work/pen.dat"
"$penlog" --grid "$top/data/pen-test.dat" >"$work/grid.dat"
echo
# two of each digit taught, the first of the file; the rest judged
awk 'BEGIN { FS = "," } { c = substr($65, 9, 1); if (n[c]++ < 2) print > "'"$work"'/taught.dat"; else print > "'"$work"'/rest.dat" }' "$work/pen.dat"
cp "$top/data/"*.dat "$top/data/"*.pen "$top/data/teach-recipe" "$shipped" "$work/" 2>/dev/null || true
start=$(date +%s.%N)
(cd "$work" && printf 'taught.bin\ntaught.bin\n' |
    "$tolvar" --recipe "$work/teach-recipe" --samples taught.dat >/dev/null)
end=$(date +%s.%N)
printf '%-34s %-14s %-14s\n' "" "with the pen" "the cell grid"
printf '%-34s %-14s %-14s\n' "shipped, all 400" "$(judge "$shipped" "$work/pen.dat" | tr ' ' /)" \
    "$(judge "$shipped" "$work/grid.dat" | tr ' ' /)"
printf '%-34s %-14s\n' "shipped, the 380 not taught" "$(judge "$shipped" "$work/rest.dat" | tr ' ' /)"
printf '%-34s %-14s\n' "taught (Learn on 20), the 380" "$(judge "$work/taught.bin" "$work/rest.dat" | tr ' ' /)"
awk -v s="$start" -v e="$end" 'BEGIN { printf "Learn took %.2f s\n", e - s }'
