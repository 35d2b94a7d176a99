#!/bin/sh
# stop-program.sh <when> <program> [arguments...]: runs the program in this very process (the
# process its starter watches) and stops it (SIGSTOP) at a given moment:
#   note       the moment it notes its main window shown (in the file KRV_PROGRAM_EVENTS names)
#   <seconds>  that long after it starts
# A program stopped there never waits for the user: a bench that times starts must fail it.
when=$1
program=$2
shift 2
pid=$$
if [ "$when" = note ]; then
  # Looks every 10 ms, no longer than the program lives and at most two minutes.
  (
    n=0
    while [ $n -lt 12000 ] && kill -0 "$pid" 2>/dev/null; do
      if grep -qx "window shown" "${KRV_PROGRAM_EVENTS:-/nonexistent}" 2>/dev/null; then
        kill -STOP "$pid"
        exit 0
      fi
      sleep 0.01
      n=$((n + 1))
    done
  ) </dev/null >/dev/null 2>&1 &
else
  (sleep "$when" && kill -STOP "$pid") </dev/null >/dev/null 2>&1 &
fi
exec "$program" "$@"
