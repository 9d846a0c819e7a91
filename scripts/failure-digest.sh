#!/usr/bin/env bash
# failure-digest.sh <build folder>
# After a test run that failed, prints for each failed test the lines that
# say why (assertion places, expected and actual values, crashes, the test
# program's own "failed:" lines), taken from CTest's log of the last run.
# CTest prints every failed test's output in the middle of a long run; this
# puts the reasons together at its end, where a short tail of the run's
# output still shows them.
set -uo pipefail
log="${1:-build}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  / Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); n = 0; next }
  /^<end of output>$/ { inOut = 0; next }
  /^Output:$/ { inOut = 1; next }
  inOut && (/Failure|FAILED  \]|Expected|Which is|Value of|Actual|  actual|failed:|Timeout|Segmentation|Abort|terminate called|error:|SUMMARY: / || /^  *[^ ].*: / && prev ~ /Failure/) {
    if (n < 12) keep[++n] = substr($0, 1, 300)
  }
  { prev = $0 }
  /^Test Failed|^Test (Timeout|SEGFAULT|Child aborted|Exception)|^Test Not Run|^Other/ || /\*\*\*(Timeout|Exception|Failed)/ {
    if (name != "" && !(name in shown)) {
      shown[name] = 1
      print "--- " name
      for (i = 1; i <= n; ++i) print "    " keep[i]
      if (n == 0) print "    (no failure line in its output; see the full log above)"
    }
  }
' "$log"
