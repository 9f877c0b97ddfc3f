#!/usr/bin/env bash
# How long quenby --read takes to group a drawing of very many strokes
# into digits: dots alone (one digit), and upright lines with as many dots
# among them (each dot to the nearest line).  The time should grow as
# n log n: doubling the strokes should a little more than double it.
# Argument: the quenby binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quenby=$(realpath "${1:-$top/build/quenby/quenby}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in 25000 50000 100000; do
  python3 - "$n" "$work" <<'PY'
import random, sys
n, work = int(sys.argv[1]), sys.argv[2]
random.seed(n)
open(f"{work}/dots.pen", "w").write(";".join(f"{random.randint(0, 300)},{random.randint(0, 300)}" for _ in range(n)) + "\n")
lines = ";".join(f"{3 * i},0 {3 * i},100" for i in range(n // 4))
dots = ";".join(f"{random.randint(0, 3 * n // 4)},50" for _ in range(n // 4))
open(f"{work}/mixed.pen", "w").write(lines + ";" + dots + "\n")
PY
  for f in dots mixed; do
    t0=$(date +%s.%N)
    "$quenby" --read "$work/$f.pen" "$top/data/weights.bin" >/dev/null
    t1=$(date +%s.%N)
    awk -v f="$f" -v n="$([ "$f" = dots ] && echo "$n" || echo $((n / 2)))" -v t0="$t0" -v t1="$t1" \
      'BEGIN { printf "%-6s %7d strokes: %.3f s\n", f, n, t1 - t0 }'
  done
done
