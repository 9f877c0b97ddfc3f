#!/usr/bin/env bash
# How quenby reads a number written with the pen: numbers of 4 to 8 digits
# made of our own pen digits (bench/numbers.py: data/pen-test.dat's digits
# side by side, each number at a size and slant of its own, the digits on
# a baseline a little up or down), written apart as people write or close
# together, read by quenby --read with the shipped network (or WEIGHTS),
# as the window reads them.  Each number counts as read whole and right,
# read with a "?" for a digit it is not sure of (and right elsewhere), or
# read wrong (a digit wrong, or too many or too few).  Then the digits
# alone, read one at a time as a drawing of one digit.  Argument: the
# quenby binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quenby=$(realpath "${1:-$top/build/quenby/quenby}")
weights=$(realpath "${WEIGHTS:-$top/data/weights.bin}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# right / with a "?" / wrong, of numbers read against their labels
tally() {  # pen file
    "$quenby" --read "$1" "$weights" | paste -d ' ' <(grep -v '^#' "$1" | cut -d ' ' -f 1) - |
        awk '{ n++; if ($1 == $2) r++; else if (length($1) == length($2)) {
                   ok = 1; q = 0
                   for (i = 1; i <= length($1); i++) {
                       a = substr($1, i, 1); b = substr($2, i, 1)
                       if (b == "?") q = 1; else if (a != b) ok = 0 }
                   if (ok && q) u++; else w++ } else w++ }
              END { printf "%d numbers: %d read whole (%.1f %%), %d with a ? (%.1f %%), %d wrong (%.1f %%)\n",
                    n, r, 100 * r / n, u, 100 * u / n, w, 100 * w / n }'
}

echo "numbers of our pen digits, read as the window reads them (network: $weights)"
for gap in apart close; do
    for n in 4 6 8; do
        python3 "$top/bench/numbers.py" "$top/data/pen-test.dat" 500 "$n" "$gap" >"$work/n.pen"
        printf '%-6s %d digits: %s\n' "$gap" "$n" "$(tally "$work/n.pen")"
    done
done
printf '%-15s %s\n' "one digit each:" "$(tally "$top/data/pen-test.dat")"

# Room on the number canvas (N: 540 pixels wide) for ten digits of the
# median shape of our pen digits, gaps a fifth of their height between
# them; the test set's canvas is 320 device pixels, 160 pixels at scale 2.
python3 - "$top/data/pen-test.dat" <<'EOT'
import statistics, sys
hs, ws = [], []
for line in open(sys.argv[1]):
    if not line.strip() or line.startswith("#"):
        continue
    pts = [tuple(map(float, p.split(","))) for s in line.split(" ", 1)[1].split(";") for p in s.split()]
    hs.append(max(y for _, y in pts) - min(y for _, y in pts))
    ws.append(max(x for x, _ in pts) - min(x for x, _ in pts))
h, w = statistics.median(hs), statistics.median(ws)
print("a digit alone: %.0f x %.0f pixels (median), %.0f x %.0f device pixels at scale 2" % (w / 2, h / 2, w, h))
print("ten of them side by side: %.0f device pixels across" % (10 * w + 9 * h / 5))
print("ten on the number canvas: at most %.0f pixels tall" % (540 / (10 * w / h + 9 / 5)))
EOT
