#!/bin/sh
# Trains the network quenby uses when started without a weight file: the
# default answers (300 passes, 0.5, 0), into DIR/weights.bin.
# Arguments: the tolvar binary, DIR.
set -e
cd "$2"
printf '300\n0.5\n0\nweights.bin\nweights.bin\n' | "$1" >/dev/null
