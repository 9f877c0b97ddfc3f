#!/usr/bin/env bash
# What watching the training costs: the whole trainer at 1000 passes with
# its output going to a file, plain and with --curve and --summary, run
# alternately five times; prints the median of each and the difference.
# Argument: the tolvar binary.
set -euo pipefail
tolvar=$(realpath "${1:-build/tolvar/tolvar}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

seconds() {  # command...
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}
plain() { printf '1000\n0.5\n0\np.bin\np.bin\n' | "$tolvar" >p.txt; }
watched() { printf '1000\n0.5\n0\nw.bin\nw.bin\n' | "$tolvar" --curve c.csv --summary >w.txt; }

for _ in 1 2 3 4 5; do
    seconds plain >>plain.t
    seconds watched >>watched.t
done
cmp -s p.bin w.bin || { echo "THE WEIGHTS DIFFER"; exit 1; }
median() { sort -n "$1" | sed -n 3p; }
awk -v p="$(median plain.t)" -v w="$(median watched.t)" 'BEGIN {
    printf "plain                %6.3f s\n", p
    printf "--curve --summary    %6.3f s  (%+.1f%%)\n", w, 100 * (w - p) / p
}'
