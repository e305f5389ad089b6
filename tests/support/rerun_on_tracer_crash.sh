#!/usr/bin/env bash
# Runs a test program under the sanitizers. LeakSanitizer's leak check at exit
# stops the program's threads through a tracer of its own, and that tracer now
# and then crashes ("Tracer caught signal 11", "LeakSanitizer has encountered a
# fatal error"): a fault of the sanitizer runtime after every test has run,
# not of the program. Then the program runs once more, so that its tests and
# its leak check are made after all; any other failure stands as it is.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] && grep -q "^Tracer caught signal" "$log" \
    && grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
  echo "LeakSanitizer's tracer crashed at exit; the program runs once more." >&2
  "$@"
  rc=$?
fi
exit "$rc"
