#!/usr/bin/env bash
# Sets up, builds the Release and the sanitizer build, and runs every test
# in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/build.sh sanitize

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
status=0
(cd build-san && ctest --output-on-failure -j 2) || status=1
(cd build && ctest --output-on-failure -j 2) || status=1
# one line to end on: the verdict, both builds' counts, what was skipped and why
bash scripts/verdict.sh build=Release build-san=sanitizers || true
exit $status
