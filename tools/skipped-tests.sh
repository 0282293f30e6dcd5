#!/bin/sh
# Prints the tests of the last ctest run in build directory $1 that were skipped, grouped by
# the reason they gave (GoogleTest writes it between "...: Skipped" and "[  SKIPPED ]").
log="${1:-build}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { test = $3; reason = ""; inside = 0; next }
  /: Skipped$/ { inside = 1; next }
  /^\[  SKIPPED \]/ && test != "" {
    if (reason == "") reason = "(no reason given)"
    if (!(reason in names)) order[++n] = reason
    names[reason] = names[reason] (names[reason] == "" ? "" : ", ") test
    count[reason]++
    total++
    test = ""; inside = 0; next
  }
  inside { reason = reason (reason == "" ? "" : " ") $0 }
  END {
    if (total == 0) exit
    printf "\n%d test%s skipped:\n", total, total == 1 ? " was" : "s were"
    for (i = 1; i <= n; i++)
      printf "  %s\n    (%d: %s)\n", order[i], count[order[i]], names[order[i]]
  }
' "$log"
