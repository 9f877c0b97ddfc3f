#!/bin/sh
# Trains the network quenby uses when started without a weight file, into
# DIR/weights.bin; the trainer's report goes to standard output.  This is the one
# place its recipe is written: the README quotes it, bench/handwriting.sh
# runs it.  It learns the built-in drawings (twice: once more from their
# sample log, so that none of them is lost among the handwritten ones) and
# the handwriting training set, never the test set, with moved and
# distorted copies, in an order of each pass's own, the training constant
# falling to 0.
# Arguments: the tolvar binary, DIR, then any further tolvar options.
set -e
tolvar=$1
dir=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$dir"
printf '200\n0.1\n0\nweights.bin\nweights.bin\n' |
  "$tolvar" --samples "$top/data/hand-train.dat" --samples "$top/data/builtin.dat" \
    --shifts 2 --distort 8 --shuffle --decay "$@"
