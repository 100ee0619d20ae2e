#!/usr/bin/env bash
# Stops runs of a program with two signals in quick succession, as a time limit, a batch scheduler
# or a process-group kill sends them, and checks how each run ended: exit 1, its LOG kept with
# "(E-Run stopped by a signal)", no temporary (hidden name) left, and every result of an earlier
# run of the same Command file in the folder unchanged byte for byte.
#
#   scripts/repeated_signals.sh [options] [BUILD_DIR]       (BUILD_DIR: build/release)
#     --program P        agrolat or agrolat_noAdapt_ghg (agrolat)
#     --runs N           runs per pair of signals (20)
#     --pairs "A:B ..."  the first and second signal of each pair (TERM:TERM INT:TERM)
#     --words "..."      the run's words (-cmf gragg.cmf -si=30 -los gragg.log)
#
# Each run gets its first signal at a random time while it runs (10 to 80 % of the time the
# earlier, unstopped run took) and the second 1 to 20 ms after the first (run k of a pair:
# (k - 1) mod 20 + 1 ms, through sleep, so at least that). One line per run, then the count of
# runs that did not end so. A run that ended before its first signal (exit 0) is counted apart,
# and its results become the earlier ones.
set -uo pipefail

program=agrolat runs=20 pairs="TERM:TERM INT:TERM"
words="-cmf gragg.cmf -si=30 -los gragg.log"
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --words) words=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd) || exit 2
binary="$build/models/$program/$program"
log=$(echo "$words" | sed -n 's/.*-lo[gns] \([^ ]*\).*/\1/p')

scratch=$(mktemp -d /tmp/vz_signals.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$here/models/$program/examples/"* "$scratch/"
cd "$scratch" || exit 2
# The earlier results, and how long a run takes.
start_ns=$(date +%s%N)
# shellcheck disable=SC2086
"$binary" $words > /dev/null 2>&1 || { echo "the first run failed" >&2; exit 1; }
run_ms=$((($(date +%s%N) - start_ns) / 1000000))
sums() { find . -maxdepth 1 -type f ! -name "$log" -print0 | sort -z | xargs -0 sha256sum; }
earlier=$(sums)
names=$(ls -A | sort)

bad=0 n=0 early=0
for pair in $pairs; do
  first=${pair%%:*} second=${pair#*:}
  for ((k = 1; k <= runs; ++k)); do
    gap_ms=$(((k - 1) % 20 + 1))
    wait_ms=$((run_ms * (10 + RANDOM % 71) / 100))
    # shellcheck disable=SC2086
    "$binary" $words > /dev/null 2> stderr.txt &
    pid=$!
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    kill -s "$first" "$pid" 2> /dev/null
    sleep "$(printf '0.%03d' "$gap_ms")"
    kill -s "$second" "$pid" 2> /dev/null
    wait "$pid"
    status=$?
    rm -f stderr.txt
    stopped=no
    grep -q '(E-Run stopped by a signal)' "$log" 2> /dev/null && stopped=yes
    hidden=$(ls -A | grep -c '^\.')
    same=yes
    [ "$(sums)" = "$earlier" ] || same=no
    [ "$(ls -A | sort)" = "$names" ] || same=no
    n=$((n + 1))
    if [ "$status" = 0 ] && [ "$stopped" = no ] && [ "$hidden" = 0 ]; then
      early=$((early + 1))
      echo "SIG$first at ${wait_ms} ms: the run had ended before it (status 0)"
      earlier=$(sums)
      continue
    fi
    ok=yes
    { [ "$status" = 1 ] && [ "$stopped" = yes ] && [ "$hidden" = 0 ] && [ "$same" = yes ]; } || { ok=no; bad=$((bad + 1)); }
    echo "SIG$first then SIG$second ${gap_ms} ms later, first at ${wait_ms} ms: status $status, LOG says stopped: $stopped, hidden left: $hidden, earlier results and names unchanged: $same ($ok)"
  done
done
echo "# runs: $n; ended before the first signal: $early; not ending with exit 1, the LOG, no temporaries and unchanged results: $bad"
[ "$bad" -eq 0 ]
