#!/usr/bin/env bash
# How well Learn teaches the shipped network one person's hand, and how
# long it takes.  bench/hands.py makes 23 hands the shipped network was
# not made for (other people's drawings of the handwriting test set as
# the grid draws them, on/off, each hand in a style of its own); for
# each, Learn runs as the window runs it
# (tolvar --recipe data/teach-recipe, from the shipped network) on the 20
# drawings taught (two of each digit), and the table shows, beside the
# shipped network's, how many of the hand's 20 new drawings the taught
# network names right, wrong and is not sure of as the window answers,
# how it does on other people's drawings (the test set without the hand's
# own: the mean over the hands), and the time of Learn.  A lookup of the
# nearest taught drawing is shown for comparison, how many of the
# drawings taught the taught network knows, how much other people's
# count varies from one taught network to the next, and how many of the
# letters and signs of data/character-test.dat it names as a digit.
# Then how many letters
# and signs taught under a digit's key (bench/letters.py: 20 of them, two
# drawings each) Learn makes the network name as that digit, and of a
# third drawing of each.  Then how long Learn
# takes on a large collection: LARGE drawings (20000, the hands' drawings
# over and over; LARGE=0 leaves it out).  RECIPE=FILE tries another
# recipe in data/teach-recipe's place (its files beside it); HANDS=N
# judges N hands instead of 23 (more hands, less chance in the counts).
# Argument: the tolvar binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
recipe=$(realpath "${RECIPE:-$top/data/teach-recipe}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lookup=$(python3 "$top/bench/hands.py" "$top/data/hand-test-grid.dat" "$work" "${HANDS:-23}")
hands=$(ls "$work"/hand-*-teach.dat | wc -l)

. "$top/bench/judge.sh"
# Learns hand h and judges both networks: a line of
# "seconds  shipped-new(3)  taught-new(3)  shipped-others(3)  taught-others(3)
# taught-known  letters-named", the last the letters and signs of
# data/character-test.dat the taught network names as a digit.
hand() {
    local h=$1 start end
    mkdir "$work/$h"
    start=$(date +%s.%N)
    printf 'taught.bin\ntaught.bin\n' |
        (cd "$work/$h" && "$tolvar" --recipe "$recipe" --samples "$work/hand-$h-teach.dat" >/dev/null)
    end=$(date +%s.%N)
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')" \
        "$(judge "$top/data/weights.bin" "$work/hand-$h-new.dat")" \
        "$(judge "$work/$h/taught.bin" "$work/hand-$h-new.dat")" \
        "$(judge "$top/data/weights.bin" "$work/hand-$h-others.dat")" \
        "$(judge "$work/$h/taught.bin" "$work/hand-$h-others.dat")" \
        "$(judge "$work/$h/taught.bin" "$work/hand-$h-teach.dat" | cut -d' ' -f1)" \
        "$(judge "$work/$h/taught.bin" "$top/data/character-test.dat" | cut -d' ' -f2)" >"$work/$h.txt"
}
echo "processor: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores"
echo "recipe: $recipe"
for ((h = 0; h < hands; h += 2)); do   # two at a time, one a core
    hand "$h" &
    [ $((h + 1)) -lt "$hands" ] && hand $((h + 1)) &
    wait
done
cat "$work"/[0-9]*.txt | awk -v n="$hands" -v lookup="$lookup" '
    { t += $1; if ($1 > tmax) tmax = $1
      for (i = 2; i <= 15; i++) s[i] += $i
      sq += $11 * $11
      if (NR == 1 || $15 < lmin) lmin = $15; if ($15 > lmax) lmax = $15 }
    END {
        new = s[2] + s[3] + s[4]
        printf "%-9s %-16s %-30s %s\n", "network", "Learn (s)", "the hands'"'"' " new " new drawings",
               "other people'"'"'s (mean of " n " hands)"
        printf "%-9s %-16s %-30s %s\n", "", "", "right / wrong / not sure", "right / wrong / not sure"
        printf "%-9s %-16s %-30s %.1f / %.1f / %.1f\n", "shipped", "",
               s[2] " / " s[3] " / " s[4], s[8] / n, s[9] / n, s[10] / n
        printf "%-9s %-16s %-30s %.1f / %.1f / %.1f\n", "taught", sprintf("%.2f (max %.2f)", t / n, tmax),
               s[5] " / " s[6] " / " s[7], s[11] / n, s[12] / n, s[13] / n
        print lookup
        printf "the hands'"'"' taught drawings the taught network knows: %d of %d\n", s[14], 20 * n
        printf "other people'"'"'s right, from one taught network to the next: standard deviation %.1f\n",
               sqrt(sq / n - (s[11] / n) ^ 2)
        printf "letters and signs of character-test.dat named as a digit after Learn: %.0f (%d to %d)\n",
               s[15] / n, lmin, lmax
    }'
python3 "$top/bench/letters.py" "$work"
letter() {  # i: "taught-right new-right"
    mkdir "$work/l$1"
    printf 'taught.bin\ntaught.bin\n' |
        (cd "$work/l$1" && "$tolvar" --recipe "$recipe" --samples "$work/letter-$1-teach.dat" >/dev/null)
    echo "$(judge "$work/l$1/taught.bin" "$work/letter-$1-teach.dat" | cut -d' ' -f1)" \
        "$(judge "$work/l$1/taught.bin" "$work/letter-$1-new.dat" | cut -d' ' -f1)" >"$work/l$1.txt"
}
for ((i = 0; i < 20; i += 2)); do
    letter "$i" &
    letter $((i + 1)) &
    wait
done
cat "$work"/l[0-9]*.txt | awk '{ a += $1; b += $2 }
    END { printf "letters taught under a digit'"'"'s key, named so: %d of 40 taught, %d of 20 new\n", a, b }'
large=${LARGE:-20000}
if [ "$large" -gt 0 ]; then
    cat "$work"/hand-*-teach.dat "$work"/hand-*-new.dat >"$work/all.dat"
    for _ in $(seq $((large / $(wc -l <"$work/all.dat") + 1))); do cat "$work/all.dat"; done |
        head -n "$large" >"$work/large.dat"
    start=$(date +%s.%N)
    printf 'large.bin\nlarge.bin\n' |
        (cd "$work" && "$tolvar" --recipe "$recipe" --samples large.dat >/dev/null)
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v n="$large" 'BEGIN { printf "Learn with %d drawings: %.1f s\n", n, e - s }'
fi
