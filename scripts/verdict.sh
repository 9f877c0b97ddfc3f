#!/usr/bin/env bash
# The line scripts/test.sh ends on: whether every test passed, each
# build's counts, and which tests were skipped and why, read from each
# build's CTest log.  Arguments: DIR=NAME for each build directory.
set -euo pipefail
all=passed counts="" skips=""
for arg in "$@"; do
  dir=${arg%%=*} name=${arg#*=}
  log=$dir/Testing/Temporary/LastTest.log
  # a line a test: how it ended, its name, why it was skipped
  ended=$(awk '
    function done() { if (name != "") print (why != "" ? "skipped" : how) "\t" name "\t" why; name = "" }
    /^[0-9]+\/[0-9]+ Testing: / { done(); name = $3; why = ""; how = "failed" }
    /: Skipped$/ { getline; why = $0 }
    /^Test Passed\./ { how = "passed" }
    END { done() }' "$log" 2>/dev/null || true)
  n() { printf '%s\n' "$ended" | grep -c "^$1"$'\t' || true; }
  passed=$(n passed) failed=$(n failed) skipped=$(n skipped)
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ] || all=failed
  counts+="${counts:+; }$name $passed passed, $failed failed, $skipped skipped"
  while IFS=$'\t' read -r how test why; do
    skips+="${skips:+; }$test in $name ($why)"
  done < <(printf '%s\n' "$ended" | grep $'^skipped\t' || true)
done
[ "$all" = passed ] && echo -n "All tests passed: " || echo -n "Tests FAILED: "
echo "$counts.${skips:+ Skipped: $skips.}"
