#!/usr/bin/env bash
# The shipped recipe beside the others tried for it, each trained whole
# and judged as the window with its outputs panel answers: right / wrong /
# not sure on the handwriting test set, how many of data/nondigit-test.dat
# and of data/character-test.dat are named as a digit, how many built-ins
# and built-ins moved by one or two cells are right, and right / wrong /
# not sure on the pen-drawn digits of data/pen-test.dat as the window's
# pen makes them (penlog).  Two recipes train at a time, one a core (about
# half an hour).  Arguments: the tolvar binary, and the penlog binary
# (beside it in build/ if not given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tolvar=$(realpath "${1:-$top/build/tolvar/tolvar}")
penlog=$(realpath "${2:-$(dirname "$(dirname "$tolvar")")/tests/penlog}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/bench/moved.py" "$top/data/builtin.dat" >"$work/moved.dat"
"$penlog" --pen "$top/data/pen-test.dat" >"$work/pen.dat"

# name|answers|options: the handwriting set always, the built-ins as given;
# "recipe" for the answers trains data/recipe itself, as the build does
recipes=(
  "before: 200 passes, built-ins twice|200 0.1 0|--samples builtin.dat --distort 8"
  "3000 no digit, built-ins x3|200 0.1 0|--repeat 3 --samples builtin.dat --distort 8 --nondigits 3000"
  "6000, built-ins x3|200 0.1 0|--repeat 3 --samples builtin.dat --distort 8 --nondigits 6000"
  "6000, 300 passes, built-ins x5|300 0.1 0|--repeat 5 --samples builtin.dat --distort 8 --nondigits 6000"
  "4000, distort 12, built-ins x5|200 0.1 0|--repeat 5 --samples builtin.dat --distort 12 --nondigits 4000"
  "6000, 300 passes, built-ins x10 (shipped before)|300 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 6000"
  "4000, 300 passes, built-ins x8|300 0.1 0|--repeat 8 --samples builtin.dat --distort 8 --nondigits 4000"
  "9000, 300 passes, built-ins x10|300 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 9000"
  "6000, 300 passes at 0.05, built-ins x10|300 0.05 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 6000"
  "6000 + 3000 characters|300 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 6000 --characters 3000"
  "3000 + 3000 characters|300 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 3000 --characters 3000"
  "6000 characters alone|300 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --characters 6000"
  "6000 + 3000, 450 passes|450 0.1 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 6000 --characters 3000"
  "6000 + 3000 at 0.15|300 0.15 0|--repeat 10 --samples builtin.dat --distort 8 --nondigits 6000 --characters 3000"
  "6000 + 3000, distort 12 (shipped before pen)|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 3000"
  "6000 + 4000, distort 12|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 4000"
  "6000 + 4000, distort 16|300 0.1 0|--repeat 10 --samples builtin.dat --distort 16 --nondigits 6000 --characters 4000"
  "6000 + 3000 + 600 pen|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 3000 --pendigits 600"
  "6000 + 3000 + 1000 pen|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 3000 --pendigits 1000"
  "6000 + 3000 + 3000 pen|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 3000 --pendigits 3000"
  "6000 + 4000 + 1000 pen|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 4000 --pendigits 1000"
  "6000 + 5000 + 800 pen|300 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 5000 --pendigits 800"
  "the shipped recipe, data/recipe|recipe|"
  "the same at 0.08|400 0.08 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 4000 --pendigits 1000"
  "the same, 500 passes|500 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 4000 --pendigits 1000"
  "8000 + 4000 + 1000 pen, 400 passes|400 0.1 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 8000 --characters 4000 --pendigits 1000"
  "6000 + 4000 + 1000 pen, 400, distort 14|400 0.1 0|--repeat 10 --samples builtin.dat --distort 14 --nondigits 6000 --characters 4000 --pendigits 1000"
  "the same at 0.12, distort 12|400 0.12 0|--repeat 10 --samples builtin.dat --distort 12 --nondigits 6000 --characters 4000 --pendigits 1000"
)
train() {  # index
    local name answers options
    IFS='|' read -r name answers options <<<"${recipes[$1]}"
    if [ "$answers" = recipe ]; then
        printf '%s\n%s\n' "$work/$1.bin" "$work/$1.bin" |
            "$tolvar" --recipe "$top/data/recipe" >/dev/null
        return
    fi
    # shellcheck disable=SC2086 # answers and options are words
    printf '%s\n%s\n%s\n%s\n%s\n' $answers "$work/$1.bin" "$work/$1.bin" |
        (cd "$top/data" && "$tolvar" --samples hand-train.dat $options --shifts 2 --shuffle --decay >/dev/null)
}
for ((i = 0; i < ${#recipes[@]}; i += 2)); do
    train "$i" &
    [ $((i + 1)) -lt ${#recipes[@]} ] && train $((i + 1)) &
    wait
done

. "$top/bench/judge.sh"
printf '%-46s %-16s %-10s %-10s %-10s %-6s %s\n' recipe "test set" "no digit" characters built-ins moved pen
for i in "${!recipes[@]}"; do
    w=$work/$i.bin
    read -r tr tw tn <<<"$(judge "$w" "$top/data/hand-test.dat")"
    read -r _ nw _ <<<"$(judge "$w" "$top/data/nondigit-test.dat")"
    read -r _ cw _ <<<"$(judge "$w" "$top/data/character-test.dat")"
    read -r br _ _ <<<"$(judge "$w" "$top/data/builtin.dat")"
    read -r mr _ _ <<<"$(judge "$w" "$work/moved.dat")"
    read -r pr pw pn <<<"$(judge "$w" "$work/pen.dat")"
    printf '%-46s %-16s %-10s %-10s %-10s %-6s %s\n' "${recipes[$i]%%|*}" "$tr/$tw/$tn" "$nw" "$cw" "$br" "$mr" \
        "$pr/$pw/$pn"
done
