#!/usr/bin/env bash
# bench-failures.sh [build folder]: runs every benchmark in bench/ against what must make it
# fail, and checks that it does:
# - a simulated unit that answers nothing (--unit-fault "* noreply always"), for every bench
#   that talks to one;
# - for the monitors' benches, status replies ("B") the monitor must refuse (two fields short,
#   one field long, a bad checksum) and one lost on the way after the unit sent it, every time;
#   for the older monitors' benches, one status reply refused or lost, once (the monitor asks
#   again and recovers, and a recovered poll is no measure);
#   for the retrieve, one reply lost on the way, one cut short and one connection dropped,
#   each once (the retrieve recovers, and a recovered retrieve is no measure); for the two
#   older retrieve benches (J5W and KRVCFG0111), one reply cut short (the same), and for the
#   J5W send one acknowledge lost; for the logged-data download, one reply of its
#   configuration read lost on the way (V, G); for the retrieve, a letter the unit refuses once
#   ("ACK=ERR", "ACK=ERR, Command Unknown": passed over, no record of it taken); for the
#   upload, a boot loader that refuses a record;
# - where a bench starts programs, a program that exits at once, one that crashes at once, one
#   that hangs (it sleeps) and one that stops itself at once; for the monitors' benches, the
#   real monitor stopped (SIGSTOP) while it polls, some polls measured; for the cold start, none of them
#   shows a window, a plain window blocks in poll() for good right after its window note, and
#   the real configurators are stopped (SIGSTOP) the moment they note their window shown, or
#   0.45 s or 1 s after they start: stopped, a program is as quiet as one that waits for the
#   user, and it waits for no one.
# Each run must print "FAILED", exit non-zero, and end within a minute. The benches run with
# their default settings except where noted. The build folder
# (default build/release) must hold the benches: build them first, e.g.
#   bash scripts/configure.sh build/release -DCMAKE_BUILD_TYPE=Release -DKRV_BUILD_TESTS=OFF
#   cmake --build build/release -j3 --target krv_bench_retrieve ...   (or the whole build)
# Prints one line per run and, at the end, how many failed to fail; exits non-zero if any did.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$here/build/release}"
bin="$build/bin"
limit=60

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KRV_FOLDER_ROOT="$scratch/root"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$KRV_FOLDER_ROOT"

# A program that exits at once, one that crashes at once, one that hangs (it sleeps, showing
# no window) and one that stops itself at once.
exits=/bin/false
crashes="$scratch/crashes"
printf '#!/bin/sh\nkill -SEGV $$\n' > "$crashes"
hangs="$scratch/hangs"
printf '#!/bin/sh\nexec sleep 600\n' > "$hangs"
stops="$scratch/stops"
printf '#!/bin/sh\nkill -STOP $$\n' > "$stops"
# The plain window blocked in poll() for good right after its window note, as a program
# waiting on a port there: its event loop never comes round after its first paint.
blocks="$scratch/blocks"
printf '#!/bin/sh\nexec "%s" --block-after-window\n' "$bin/krv_bench_hello_window" > "$blocks"
chmod +x "$crashes" "$hangs" "$stops" "$blocks"
# Applications folders whose configurators exit at once with success, hang, or stop.
apps_of() {   # apps_of <folder> <program>
  mkdir -p "$1"
  for name in KRVCFG0111 J5WCFG0204 JVWCFG0202; do ln -s "$2" "$1/$name"; done
}
apps="$scratch/apps"; apps_of "$apps" /bin/true
hanging_apps="$scratch/hanging-apps"; apps_of "$hanging_apps" "$hangs"
stopping_apps="$scratch/stopping-apps"; apps_of "$stopping_apps" "$stops"
# Applications folders whose configurators are the real ones, stopped at a moment
# (bench/tests/stop-program.sh): "note", or seconds after their start.
stopped_apps_of() {   # stopped_apps_of <folder> <when>
  mkdir -p "$1"
  for name in KRVCFG0111 J5WCFG0204 JVWCFG0202; do
    printf '#!/bin/sh\nexec /bin/sh "%s" %s "%s" "$@"\n' "$here/bench/tests/stop-program.sh" "$2" \
      "$build/suite/Applications/$name" > "$1/$name"
    chmod +x "$1/$name"
  done
}
# A monitor stopped (SIGSTOP) that many seconds after its start, once it polls: a measure of
# it from then on is no measure.
stopped_monitor() {   # stopped_monitor <wrapper> <seconds> <program>
  printf '#!/bin/sh\nexec /bin/sh "%s" %s "%s" "$@"\n' "$here/bench/tests/stop-program.sh" "$2" "$3" > "$1"
  chmod +x "$1"
}
stopped_monitor "$scratch/krvmon-stopped" 16 "$build/suite/Applications/KRVMON0202"
stopped_monitor "$scratch/j8wmon-stopped" 16 "$build/suite/Applications/J8WMON0204"
stopped_at_note="$scratch/stopped-at-note"; stopped_apps_of "$stopped_at_note" note
stopped_after_045="$scratch/stopped-after-0.45"; stopped_apps_of "$stopped_after_045" 0.45
stopped_after_1="$scratch/stopped-after-1"; stopped_apps_of "$stopped_after_1" 1

silent=(--unit-fault "* noreply always")
bad=0
runs=0
check() {   # check <label> <bench> [arguments...]
  local label="$1" bench="$2"; shift 2
  runs=$((runs + 1))
  if [ ! -x "$bin/$bench" ]; then
    echo "MISSING  $label: $bin/$bench is not built"
    bad=$((bad + 1))
    return
  fi
  local out="$scratch/out.txt" start end rc
  start=$(date +%s.%N)
  timeout -k 5 $((limit + 30)) "$bin/$bench" "$@" > "$out" 2>&1
  rc=$?
  end=$(date +%s.%N)
  local seconds
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  local failed_line
  failed_line=$(grep -m1 'FAILED' "$out" | cut -c1-160)
  if [ "$rc" -ne 0 ] && [ -n "$failed_line" ] && awk -v s="$seconds" -v l="$limit" 'BEGIN { exit !(s < l) }'; then
    echo "ok       $label: exit $rc in $seconds s: $failed_line"
  else
    echo "WRONG    $label: exit $rc in $seconds s, ${failed_line:-no FAILED line}"
    sed 's/^/           /' "$out" | tail -n 15
    bad=$((bad + 1))
  fi
}

# A unit that answers nothing.
check "retrieve, silent unit" krv_bench_retrieve "${silent[@]}"
check "retrieve 2.01, silent unit" krv_bench_retrieve --edition 2.01 "${silent[@]}"
check "monitor, silent unit" krv_bench_monitor "${silent[@]}"
check "monitor 2.01, silent unit" krv_bench_monitor --firmware 20201 "${silent[@]}"
check "gen1monitor, silent unit" krv_bench_gen1monitor "${silent[@]}"
check "monitor_rest, silent unit" krv_bench_monitor_rest "${silent[@]}"
check "monitor_graphs, silent unit" krv_bench_monitor_graphs "${silent[@]}"
check "logdata, silent unit" krv_bench_logdata "${silent[@]}"
check "upload, silent unit and loader" krv_bench_upload "${silent[@]}" --loader-fault silence
check "upload, loader refuses a record" krv_bench_upload --records 200 --loader-fault not-srecord@5
check "j5wcfg, silent unit" krv_bench_j5wcfg "${silent[@]}"
check "j5wcfg j8w, silent unit" krv_bench_j5wcfg --line j8w "${silent[@]}"
check "krv111, silent unit" krv_bench_krv111 "${silent[@]}"
# A unit that stops answering once the program is under way: the monitors' polls lose their
# replies after the start.
check "monitor, replies lost while polling" krv_bench_monitor --unit-fault "QDDB noreply always"
check "gen1monitor, replies lost while polling" krv_bench_gen1monitor --unit-fault "QDDB noreply always"

# Status replies the monitor must refuse (two fields short, one field long, a bad checksum),
# and one lost on the way after the unit sent it: no poll delivers its status.
for fault in short long badcs lost; do
  b=(--unit-fault "B $fault always")
  check "monitor, every B $fault" krv_bench_monitor "${b[@]}"
  check "monitor 2.01, every B $fault" krv_bench_monitor --firmware 20201 "${b[@]}"
  check "gen1monitor, every B $fault" krv_bench_gen1monitor "${b[@]}"
  check "monitor_rest, every B $fault" krv_bench_monitor_rest "${b[@]}"
  check "monitor_rest gen1, every B $fault" krv_bench_monitor_rest --only J8WMON0204,J4WMON0204,J5WMON0204,JVWMON0202 "${b[@]}"
  check "monitor_graphs, every B $fault" krv_bench_monitor_graphs "${b[@]}"
done
# One status reply the older monitors must refuse or never get, once: the monitor asks again
# and takes the next, and a poll that recovered is no measure.
for fault in short long badcs otherid otherletter err unknown lost; do
  b=(--unit-fault "B $fault 1")
  check "gen1monitor, one B $fault" krv_bench_gen1monitor "${b[@]}"
  check "monitor_rest gen1, one B $fault" krv_bench_monitor_rest --only J8WMON0204,J4WMON0204,J5WMON0204,JVWMON0202 "${b[@]}"
done
# A retrieve that recovers: a reply lost on the way, one cut short, a connection dropped, once.
for fault in lost short close; do
  check "retrieve, one G reply $fault" krv_bench_retrieve --unit-fault "G $fault"
  check "retrieve 2.01, one G reply $fault" krv_bench_retrieve --edition 2.01 --unit-fault "G $fault"
done

# A download whose configuration read recovers: a reply lost on the way, once.
for letter in V G; do
  check "logdata, one $letter reply lost" krv_bench_logdata --unit-fault "$letter lost"
done
# A letter the unit refuses once: the retrieve passes it over and takes no record of it.
for fault in err unknown; do
  check "retrieve, one G reply $fault" krv_bench_retrieve --unit-fault "G $fault"
done

# One reply cut short in a retrieve of the older generation: the program asks again.
check "j5wcfg, one C reply short" krv_bench_j5wcfg --unit-fault "QDDC short"
check "j5wcfg j8w, one C reply short" krv_bench_j5wcfg --line j8w --unit-fault "QDDC short"
check "krv111, one C reply short" krv_bench_krv111 --unit-fault "QDDC short"
# One acknowledge lost in a send: the program opens the link anew and goes on.
check "j5wcfg, one CE acknowledge lost" krv_bench_j5wcfg --unit-fault "CE lost"

# A program that exits, or crashes, at once.
check "cold_start, plain window exits" krv_bench_cold_start --runs 2 --plain-window "$exits"
check "cold_start, plain window crashes" krv_bench_cold_start --runs 2 --plain-window "$crashes"
check "cold_start, configurators exit" krv_bench_cold_start --runs 2 --apps "$apps"
check "monitor, monitor exits" krv_bench_monitor --monitor "$exits"
check "monitor, monitor crashes" krv_bench_monitor --monitor "$crashes"
check "gen1monitor, monitor exits" krv_bench_gen1monitor --monitor "$exits"
check "monitor_rest, monitors exit" krv_bench_monitor_rest --monitor "$exits"
# A program that hangs, or stops, at once: no window, no poll.
check "cold_start, plain window hangs" krv_bench_cold_start --runs 2 --plain-window "$hangs"
check "cold_start, plain window stops" krv_bench_cold_start --runs 2 --plain-window "$stops"
check "cold_start, configurators hang" krv_bench_cold_start --runs 2 --apps "$hanging_apps"
check "cold_start, configurators stop" krv_bench_cold_start --runs 2 --apps "$stopping_apps"
check "cold_start, plain window blocks after its window note" krv_bench_cold_start --runs 2 --plain-window "$blocks"
# A configurator stopped once under way: at its note of its window, or after a set time.
check "cold_start, configurators stopped at their note" krv_bench_cold_start --runs 2 --apps "$stopped_at_note"
check "cold_start, configurators stopped after 0.45 s" krv_bench_cold_start --runs 2 --apps "$stopped_after_045"
check "cold_start, configurators stopped after 1 s" krv_bench_cold_start --runs 2 --apps "$stopped_after_1"
# A monitor stopped while it polls, after some polls were measured (20 s measured from its
# first status; it is stopped 16 s after its start).
check "monitor, monitor stopped while it polls" krv_bench_monitor --seconds 20 --monitor "$scratch/krvmon-stopped"
check "gen1monitor, monitor stopped while it polls" krv_bench_gen1monitor --seconds 20 --monitor "$scratch/j8wmon-stopped"
check "monitor, monitor hangs" krv_bench_monitor --monitor "$hangs"
check "gen1monitor, monitor stops" krv_bench_gen1monitor --monitor "$stops"
check "monitor_rest, monitors hang" krv_bench_monitor_rest --monitor "$hangs"
# (small logs: the default 20 and 200 MB logs take a while to write before the first open)
check "log_open, child exits" krv_bench_log_open --sizes 1,2 --child "$exits"
check "log_open, child crashes" krv_bench_log_open --sizes 1,2 --child "$crashes"
check "log_open, child hangs" krv_bench_log_open --sizes 1,2 --child "$hangs"
# An open that ends in an error box: a log whose first record line is garbled, kept in place.
keep="$scratch/keep"
mkdir -p "$keep"
{
  printf 'DATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: 40000\r\nTYPE: P&V\r\n'
  printf 'TITLE 01: Top Oil Temp\r\nTITLE 02: Off\r\nTITLE 03: Off\r\n'
  printf 'garbled line\r\n'
  awk 'BEGIN { for (i = 0; i < 40000; i++) printf "001,2011,07,01,00,00,00,%03d\r\n", i % 1000 }'
} > "$keep/open-1MB.log"
check "log_open, open ends in an error box" krv_bench_log_open --sizes 1,2 --keep "$keep"

# The benches that neither talk to a unit nor start a program, and the yardsticks, have
# neither failure to meet: krv_bench_wta (it fails on a box during its runs),
# krv_bench_hello_window and krv_bench_plain_poller (started by the benches above).

echo "$((runs - bad)) of $runs runs failed as they must."
[ "$bad" -eq 0 ]
