#!/usr/bin/env bash
# Times the whole trainer at its largest pass count, 32767 passes, with its
# output going to a file, once on each path this processor has, and checks
# that all of them write the same weights and the same report.  Arguments:
# the tolvar binary and, optionally, one built from an earlier version,
# whose fast paths are then timed right after each of this one's, to be
# compared side by side (and must write the same weights); PASSES=n times
# n passes instead.
set -euo pipefail
tolvar=$(realpath "${1:-build/tolvar/tolvar}")
before=${2:+$(realpath "$2")}
passes=${PASSES:-32767}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The paths this processor has, as tolvar names them when asked for one
# that does not exist.
paths=$(DIGITNET_PATH=? "$tolvar" </dev/null 2>&1 >/dev/null | sed -n 's/.*this processor has: *//p' || true)
[ -n "$paths" ] || { echo "tolvar named no paths"; exit 1; }
awk -F': ' '/^model name/ { n = $2 } /^cpu family/ { f = $2 } /^model\t/ { m = $2 }
            /^flags/ { a = ($2 ~ /avx512f/) ? "with AVX-512" : "without AVX-512" }
            END { printf "processor: %s, family %s, model %s, %s\n", n, f, m, a }' /proc/cpuinfo
for path in $paths; do
    start=$(date +%s.%N)
    printf '%s\n0.5\n0\nw-%s.bin\nw-%s.bin\n' "$passes" "$path" "$path" |
        DIGITNET_PATH=$path "$tolvar" >"out-$path.txt"
    end=$(date +%s.%N)
    echo "$path $start $end"
done | awk '{ t = $3 - $2; if (NR == 1) ref = t;
              printf "%-10s %8.2f s  %5.1fx\n", $1, t, ref / t }'
for path in $paths; do
    cmp -s w-reference.bin "w-$path.bin" && cmp -s out-reference.txt "out-$path.txt" ||
        { echo "THE PATHS DIFFER: $path"; exit 1; }
done
echo "same weights and report on every path"
if [ -n "$before" ]; then
    echo "the earlier build, then this one, in turn:"
    for path in $paths; do
        [ "$path" = reference ] && continue
        for t in "$before" "$tolvar"; do
            start=$(date +%s.%N)
            printf '%s\n0.5\n0\nb.bin\nb.bin\n' "$passes" | DIGITNET_PATH=$path "$t" >/dev/null
            end=$(date +%s.%N)
            cmp -s w-reference.bin b.bin || { echo "THE EARLIER BUILD DIFFERS: $path"; exit 1; }
            echo "$path $start $end"
        done
    done | awk '{ t[NR % 2] = $3 - $2 }
                NR % 2 == 0 { printf "%-10s %8.2f s -> %.2f s\n", $1, t[1], t[0] }'
fi
