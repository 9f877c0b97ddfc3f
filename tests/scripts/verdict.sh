#!/usr/bin/env bash
# scripts/verdict.sh on CTest logs of its own: all passed, one failed, one
# skipped with its reason, and a build that ran nothing.
set -euo pipefail
verdict=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A CTest log: a section a test, name and how it ended (passed, failed,
# or skipped with a reason).
log() {  # dir name:how[:why] ...
    local dir=$1
    shift
    mkdir -p "$dir/Testing/Temporary"
    local i=0
    for t in "$@"; do
        i=$((i + 1))
        IFS=: read -r name how why <<<"$t"
        printf '%d/%d Testing: %s\nOutput:\n----------\n' "$i" "$#" "$name"
        [ "$how" = skipped ] && printf 'x_test.cpp:12: Skipped\n%s\n' "$why"
        printf '<end of output>\n'
        case $how in
        passed | skipped) echo "Test Passed." ;;
        *) echo "Test Failed." ;;
        esac
    done >"$dir/Testing/Temporary/LastTest.log"
}

log "$work/a" One.A:passed One.B:passed
log "$work/b" Two.A:passed "Two.B:skipped:the recipe would take an hour"
said=$(bash "$verdict" "$work/a=Release" "$work/b=sanitizers")
want="All tests passed: Release 2 passed, 0 failed, 0 skipped; sanitizers 1 passed, 0 failed, 1 skipped. Skipped: Two.B in sanitizers (the recipe would take an hour)."
[ "$said" = "$want" ] || fail "all passed: \"$said\""

log "$work/b" Two.A:failed Two.B:passed
said=$(bash "$verdict" "$work/a=Release" "$work/b=sanitizers")
[ "$said" = "Tests FAILED: Release 2 passed, 0 failed, 0 skipped; sanitizers 1 passed, 1 failed, 0 skipped." ] ||
    fail "one failed: \"$said\""

said=$(bash "$verdict" "$work/a=Release" "$work/none=sanitizers")
[ "${said%%:*}" = "Tests FAILED" ] || fail "a build that ran nothing: \"$said\""
echo "verdict test passed"
