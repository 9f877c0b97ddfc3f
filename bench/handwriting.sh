#!/usr/bin/env bash
# How the shipped network does on drawings it never learned, beside the
# network of the default answers (300 passes, 0.5, 0): the handwriting
# test set (797 digits by writers the training set mostly does not hold),
# the built-in drawings moved by one or two cells in any direction, and
# drawings that are no digit (data/nondigit-test.dat and the letters and
# signs of data/character-test.dat, never learned), each counted right,
# wrong and not sure as the window answers.
# Trains both, times the shipped recipe, and writes its learning curve
# with the test set's line to docs/handwriting.png.
# Arguments: the tolvar binary; optionally a second one, built from an
# earlier version, to time the same recipe with it side by side (the
# weights must be the same bytes).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
before=${2:+$(realpath "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# every built-in drawing moved by up to 2 cells that stays on the grid
python3 "$top/bench/moved.py" "$top/data/builtin.dat" >"$work/moved.dat"

. "$top/bench/judge.sh"
slashed() { judge "$@" | tr ' ' /; }

start=$(date +%s.%N)
bash "$top/scripts/defaultnet.sh" "$tolvar" "$work" --test "$top/data/hand-test.dat" \
    --curve "$work/curve.png" >/dev/null
end=$(date +%s.%N)
cp "$work/weights.bin" "$work/shipped.bin"
cp "$work/curve.png" "$top/docs/handwriting.png"
(cd "$work" && printf '300\n0.5\n0\ndefault.bin\ndefault.bin\n' | "$tolvar" >/dev/null)

echo "right/wrong/not sure, as the window answers (the first output above 0.4, if also the"
echo "highest, at least 0.5 and at least 0.4 above every other)"
printf '%-10s %-20s %-18s %-12s %-16s %s\n' network "handwriting (797)" "moved built-ins" "built-ins" \
    "no digit ($(wc -l <"$top/data/nondigit-test.dat"))" "characters ($(wc -l <"$top/data/character-test.dat"))"
for w in shipped default; do
    printf '%-10s %-20s %-18s %-12s %-16s %s\n' "$w" "$(slashed "$work/$w.bin" "$top/data/hand-test.dat")" \
        "$(slashed "$work/$w.bin" "$work/moved.dat")" "$(slashed "$work/$w.bin" "$top/data/builtin.dat")" \
        "$(slashed "$work/$w.bin" "$top/data/nondigit-test.dat")" "$(slashed "$work/$w.bin" "$top/data/character-test.dat")"
done
awk -v s="$start" -v e="$end" 'BEGIN { printf "shipped recipe trained in %.1f s (with --test and --curve)\n", e - s }'
if [ -n "$before" ]; then   # the same recipe, without the curve, by both builds in turn
    for t in "$before" "$tolvar"; do
        mkdir -p "$work/side"
        start=$(date +%s.%N)
        bash "$top/scripts/defaultnet.sh" "$t" "$work/side" >/dev/null 2>&1
        end=$(date +%s.%N)
        cmp -s "$work/side/weights.bin" "$work/shipped.bin" || { echo "$t: other weights"; exit 1; }
        awk -v s="$start" -v e="$end" -v t="$t" 'BEGIN { printf "%-50s %.1f s\n", t, e - s }'
    done
fi
