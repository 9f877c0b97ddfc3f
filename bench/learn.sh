#!/usr/bin/env bash
# Learn, then and now, side by side in one run: teaching the shipped
# network 50 drawings of one hand by retraining the whole shipped recipe
# with them (data/recipe, as Learn did), and by going on from the shipped
# network (data/teach-recipe, as Learn does).  The first 50 drawings of
# the handwriting test set stand in for the hand; the other 747 are the
# drawings of other people it must not forget.  Prints the time of each,
# how many of the 50 each network then names right and wrong as the window
# answers, and how it does on the 747 beside the shipped network.  Then
# how long Learn takes on a large collection: LARGE drawings (20000, the
# 50 over and over; LARGE=0 leaves it out).
# Argument: the tolvar binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -n 50 "$top/data/hand-test.dat" >"$work/hand.dat"
tail -n +51 "$top/data/hand-test.dat" >"$work/others.dat"

# the recipes and their files as installed: the trainer reads a recipe
# itself, as Learn has it do
share=$top/data
learn() {  # recipe, output name[, the user's collection] -> seconds
    local start end mine=${3:-hand.dat}
    start=$(date +%s.%N)
    printf '%s\n%s\n' "$2" "$2" |
        (cd "$work" && "$tolvar" --recipe "$share/$1" --samples "$mine" >/dev/null)
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
judge() {  # weight file, sample log -> "R right, W wrong", as the window answers
    printf '0\n0\n0\n%s\n' "$1" | "$tolvar" --no-builtin --test "$2" --summary |
        sed -n 's/^As the window answers: \([0-9]* right, [0-9]* wrong\).*/\1/p'
}

echo "processor: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores"
full=$(learn recipe full.bin)
quick=$(learn teach-recipe quick.bin)
printf '%-34s %-10s %-22s %s\n' network "time (s)" "the hand's 50" "other people's 747"
printf '%-34s %-10s %-22s %s\n' "shipped" "" "$(judge "$share/weights.bin" "$work/hand.dat")" \
    "$(judge "$share/weights.bin" "$work/others.dat")"
printf '%-34s %-10s %-22s %s\n' "retrained whole (data/recipe)" "$full" "$(judge "$work/full.bin" "$work/hand.dat")" \
    "$(judge "$work/full.bin" "$work/others.dat")"
printf '%-34s %-10s %-22s %s\n' "taught (data/teach-recipe)" "$quick" "$(judge "$work/quick.bin" "$work/hand.dat")" \
    "$(judge "$work/quick.bin" "$work/others.dat")"
awk -v f="$full" -v q="$quick" 'BEGIN { printf "taught %.1f times as fast as retrained\n", f / q }'
large=${LARGE:-20000}
if [ "$large" -gt 0 ]; then
    for _ in $(seq $(((large + 49) / 50))); do cat "$work/hand.dat"; done | head -n "$large" >"$work/large.dat"
    echo "Learn (data/teach-recipe) with $large drawings: $(learn teach-recipe large.bin large.dat) s"
fi
