#!/usr/bin/env bash
# Runs both programs under a range of limits on their address space (ulimit -v) and tables how
# each run ended: its exit status, how long it took, its last error message, whether its LOG is
# at its name and what it left in its folder besides its outputs.
#
#   scripts/memory_limit_sweep.sh [options] [BUILD_DIR]     (BUILD_DIR: build/release)
#     --from MB --to MB --step MB   the limits (40 to 1000 in steps of 20)
#     --jobs N                      runs at once (4)
#     --time S                      the time a run may take before it counts as hung (30)
#     --scale K                     the scale of the large instance (40)
#     --programs "P ..."            (agrolat agrolat_noAdapt_ghg)
#     --cases "C ..."               of example-johansen example-gragg large-johansen large-gragg
#                                   (the first three)
#     --threads "T ..."             OPENBLAS_NUM_THREADS: "unset", "empty" (set to nothing) or a
#                                   number (unset 1)
#     --keep DIR                    the scratch folder (kept); by default a new one, removed
#
# Each run has a folder of its own, a copy of the instance (the program's kit examples, or the
# large instance that `modelkit instance` writes at the scale), and runs one Command file there
# with its output in the LOG alone. The first table has one line per run; the second groups
# the limits with the same outcome. A run is "clean" when it ended by itself (not by the
# time limit) with exit 0 or 1, its LOG is at its name and nothing hidden (a temporary) is left.
set -uo pipefail

from=40 to=1000 step=20 jobs=4 time_limit=30 scale=40
programs="agrolat agrolat_noAdapt_ghg"
cases="example-johansen example-gragg large-johansen"
threads="unset 1"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=$2; shift 2 ;;
    --to) to=$2; shift 2 ;;
    --step) step=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --time) time_limit=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd) || exit 2

if [ -n "$keep" ]; then scratch=$keep; mkdir -p "$scratch"; else scratch=$(mktemp -d /tmp/vz_memsweep.XXXXXX); fi
cleanup() { [ -z "$keep" ] && rm -rf "$scratch"; }
trap cleanup EXIT

# The instances, once each.
for p in $programs; do
  mkdir -p "$scratch/base/$p-example" "$scratch/base/$p-large"
  cp "$here/models/$p/examples/"* "$scratch/base/$p-example/"
  case " $cases " in
    *" large-"*)
      [ -e "$scratch/base/$p-large/sets.har" ] ||
        "$build/tools/modelkit/modelkit" instance "$p" "$scratch/base/$p-large" "$scale" > /dev/null ||
        { echo "modelkit instance $p failed" >&2; exit 1; } ;;
  esac
done

# One run: writes one line "program case threads limit status seconds log hidden extra message".
run_one() {
  local p=$1 c=$2 t=$3 mb=$4
  local inst=${c%%-*} cmf=${c#*-}
  local dir="$scratch/runs/$p-$c-$t-$mb"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$scratch/base/$p-$inst/"* "$dir/"
  local before
  before=$(cd "$dir" && ls -A | sort)
  local start end status
  start=$(date +%s.%N)
  (
    cd "$dir" || exit 99
    case "$t" in
      unset) unset OPENBLAS_NUM_THREADS ;;
      empty) export OPENBLAS_NUM_THREADS= ;;
      *) export OPENBLAS_NUM_THREADS=$t ;;
    esac
    ulimit -v $((mb * 1024))
    exec timeout -k 5 "$time_limit" "$build/models/$p/$p" -cmf "$cmf.cmf" -los "$cmf.log" \
      > stdout.sweep 2> stderr.sweep
  )
  status=$?
  end=$(date +%s.%N)
  local log=no hidden extra message
  [ -f "$dir/$cmf.log" ] && log=yes
  hidden=$(cd "$dir" && ls -A | grep '^\.' | wc -l)
  # New files of a failed run other than its LOG (and this script's own two).
  extra=-
  if [ "$status" != 0 ]; then
    extra=$(cd "$dir" && ls -A | sort | comm -13 <(echo "$before") - |
            grep -v -x -e "$cmf.log" -e stdout.sweep -e stderr.sweep -e '\..*' | tr '\n' ',' )
    extra=${extra%,}
    [ -z "$extra" ] && extra=-
  fi
  message=$(grep -h -o '(E[-0-9][^)]*)' "$dir/$cmf.log" 2> /dev/null | tail -1)
  [ -z "$message" ] && message=$(grep -v '^$' "$dir/stderr.sweep" | head -1 | cut -c1-90)
  [ -z "$message" ] && message=-
  printf '%s %s %s %s %s %.1f %s %s %s %s\n' "$p" "$c" "$t" "$mb" "$status" \
    "$(awk "BEGIN { print $end - $start }")" "$log" "$hidden" "$extra" "$message" > "$dir.result"
  rm -rf "$dir"
}

n=0
for p in $programs; do
  for c in $cases; do
    for t in $threads; do
      for ((mb = from; mb <= to; mb += step)); do
        run_one "$p" "$c" "$t" "$mb" &
        n=$((n + 1))
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      done
    done
  done
done
wait

echo "# program case OPENBLAS_NUM_THREADS limit(MB) status seconds LOG-at-name hidden-left other-new-files message"
cat "$scratch"/runs/*.result | sort -k1,1 -k2,2 -k3,3 -k4,4n
echo
echo "# limits (MB) with the same outcome: program case threads from-to status LOG hidden message"
cat "$scratch"/runs/*.result | sort -k1,1 -k2,2 -k3,3 -k4,4n | awk '
  function flush() { if (key != "") printf "%s %s-%s: %s\n", head, lo, hi, what }
  {
    h = $1 " " $2 " " $3
    # The message without its numbers, so that limits with the same cause group together.
    m = ""; for (i = 10; i <= NF; ++i) m = m (i > 10 ? " " : "") $i
    gsub(/[0-9]+/, "N", m)
    w = "status " $5 " LOG " $7 " hidden " $8 " other " $9 " " m
    k = h "|" w
    if (k == key) { hi = $4; next }
    flush(); key = k; head = h; lo = $4; hi = $4; what = w
  }
  END { flush() }'
bad=$(awk '!(($5 == 0 || $5 == 1) && $7 == "yes" && $8 == 0 && $6 < '"$time_limit"')' "$scratch"/runs/*.result | wc -l)
echo
echo "# runs: $n; not clean: $bad"
[ "$bad" -eq 0 ]
