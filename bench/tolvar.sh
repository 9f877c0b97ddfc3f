#!/usr/bin/env bash
# Times the whole trainer at its largest pass count, 32767 passes, with its
# output going to a file, once on each path this processor has, and checks
# that all of them write the same weights.  Argument: the tolvar binary.
set -euo pipefail
tolvar=$(realpath "${1:-build/tolvar/tolvar}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for path in reference sse2 avx2; do
    start=$(date +%s.%N)
    printf '32767\n0.5\n0\nw-%s.bin\nw-%s.bin\n' "$path" "$path" |
        DIGITNET_PATH=$path "$tolvar" >"out-$path.txt"
    end=$(date +%s.%N)
    awk -v p="$path" -v s="$start" -v e="$end" 'BEGIN { printf "%-10s %7.2f s\n", p, e - s }'
done
cmp -s w-reference.bin w-sse2.bin && cmp -s w-reference.bin w-avx2.bin &&
    echo "same weights on every path" || { echo "THE PATHS DIFFER"; exit 1; }
