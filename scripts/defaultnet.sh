#!/usr/bin/env bash
# Trains the network quenby uses when started without a weight file, into
# DIR/weights.bin; the trainer's report goes to standard output, and what
# it is doing to standard error (with a progress line where that is a
# terminal).  Its recipe is data/recipe, which the README quotes: it learns
# the handwriting training set, never the test set, and the built-in
# drawings, with moved and distorted copies and drawings that are no
# digit, in an order of each pass's own, the training constant falling to 0.
# Arguments: the tolvar binary, DIR, then any further tolvar options.
set -euo pipefail
tolvar=$(realpath "$1")
dir=$(cd "$2" && pwd)
shift 2
data=$(cd "$(dirname "$0")/../data" && pwd)
# the answers as the trainer reads them (a trainer older than --answers: none)
read -r passes _ < <("$tolvar" --recipe "$data/recipe" --answers 2>/dev/null) || passes="the recipe's"
echo "Training the shipped network: $passes passes over the recipe's drawings" \
     "and their copies" >&2
start=$(date +%s)
# run where the network goes, so that its name reaches the dialogue whole
printf 'weights.bin\nweights.bin\n' |
  (cd "$dir" && "$tolvar" --recipe "$data/recipe" --progress "$@")
echo "Trained the shipped network in $(( $(date +%s) - start )) s: $dir/weights.bin" >&2
