#!/bin/sh
# Trains the network quenby uses when started without a weight file, into
# DIR/weights.bin; the trainer's report goes to standard output.  Its
# recipe is data/recipe, which the README quotes and quenby's Learn
# follows too: it learns the built-in drawings (twice: once more from
# their sample log, so that none of them is lost among the handwritten
# ones) and the handwriting training set, never the test set, with moved
# and distorted copies, in an order of each pass's own, the training
# constant falling to 0.
# Arguments: the tolvar binary, DIR, then any further tolvar options.
set -e
tolvar=$1
dir=$(cd "$2" && pwd)
shift 2
data=$(cd "$(dirname "$0")/../data" && pwd)
answers=$(grep -v '^#' "$data/recipe" | sed -n 1p)
options=$(grep -v '^#' "$data/recipe" | sed -n 2p)
cd "$data"
# shellcheck disable=SC2086 # the options are words, split as they stand
printf '%s\n%s\n%s\n%s\n%s\n' $answers "$dir/weights.bin" "$dir/weights.bin" |
  "$tolvar" $options "$@"
