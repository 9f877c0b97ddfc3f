#!/usr/bin/env bash
# Builds into build/ (Release): everything, or with "programs" only the
# two programs and what they install; with "sanitize", everything into
# build-san/ (Debug with AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
sanitize)
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=OFF >/dev/null
  cmake --build build-san -j "$(nproc)"
  ;;
programs)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc)" --target programs
  ;;
*)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc)"
  ;;
esac
