#!/usr/bin/env bash
# Times a cold CI run on the first N cores: a fresh clone, no compiler cache, .ci/run as CI runs it.
#   scripts/cold_run.sh CORES [COMMIT] [--repo PATH] [--keep]
# CORES   the run is pinned to cores 0..CORES-1 (taskset), as on a machine of that many cores
# COMMIT  what to clone and run (default HEAD of the repository)
# --repo  the repository to clone (default: the one this script is in)
# --keep  leave the clone (and its build) in place; its folder is printed
# Prints the minutes of the build (everything before the suite: deps, configure, build) and of the
# suite (ctest), the total, .ci/run's exit code, the CPU seconds of each part and the ten costliest
# tests of the suite. Exits with .ci/run's exit code.
set -euo pipefail

usage() { echo "usage: scripts/cold_run.sh CORES [COMMIT] [--repo PATH] [--keep]" >&2; exit 1; }

cores="" commit="HEAD" repo="" keep=0
while (($#)); do
  case "$1" in
    --repo) (($# >= 2)) || usage; repo="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) if [[ -z "$cores" ]]; then cores="$1"; else commit="$1"; fi; shift ;;
  esac
done
[[ "$cores" =~ ^[1-9][0-9]*$ ]] || usage
[[ -n "$repo" ]] || repo="$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
have=$(nproc --all)
if ((cores > have)); then
  echo "cold_run: $cores cores asked, the machine has $have" >&2; exit 1
fi
sha="$(git -C "$repo" rev-parse --verify "$commit^{commit}")"
real_ctest="$(command -v ctest)"

work="$(mktemp -d "${TMPDIR:-/tmp}/cold_run.XXXXXX")"
cleanup() {
  if ((keep)); then echo "cold_run: clone kept in $work/src"; else rm -rf "$work"; fi
}
trap cleanup EXIT

git clone -q --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout -q --detach "$sha"

# The suite starts when .ci/run first calls ctest: a ctest on PATH ahead of the real one notes the
# time and the suite's CPU seconds.
mkdir "$work/bin"
cat >"$work/bin/ctest" <<EOF
#!/usr/bin/env bash
[[ -e "$work/suite_start" ]] || date +%s.%N >"$work/suite_start"
exec /usr/bin/time -a -o "$work/suite_cpu" -f "%U %S" "$real_ctest" "\$@"
EOF
chmod +x "$work/bin/ctest"

last=$((cores - 1))
echo "cold_run: commit $sha on cores 0-$last, clone in $work/src"
start=$(date +%s.%N)
set +e
(cd "$work/src" &&
  PATH="$work/bin:$PATH" CCACHE_DISABLE=1 /usr/bin/time -o "$work/all_cpu" -f "%U %S" \
    taskset -c "0-$last" bash .ci/run 2>&1 | tee "$work/ci.log")
rc=${PIPESTATUS[0]}
set -e
end=$(date +%s.%N)
suite_start=$end
[[ -e "$work/suite_start" ]] && suite_start=$(cat "$work/suite_start")

cpu() { awk '{u += $1; s += $2} END {printf "%.0f", u + s}' "$1" 2>/dev/null || echo 0; }
all_cpu=$(cpu "$work/all_cpu")
suite_cpu=0
[[ -e "$work/suite_cpu" ]] && suite_cpu=$(cpu "$work/suite_cpu")

echo
echo "=== cold run: commit $sha, $cores cores (0-$last), no compiler cache ==="
awk -v s="$start" -v m="$suite_start" -v e="$end" -v ac="$all_cpu" -v sc="$suite_cpu" 'BEGIN {
  printf "build: %6.1f min  (%d CPU-s)\n", (m - s) / 60, ac - sc
  printf "suite: %6.1f min  (%d CPU-s)\n", (e - m) / 60, sc
  printf "total: %6.1f min\n", (e - s) / 60 }'
echo "exit:  $rc"
grep -E '^[0-9]+% tests passed|tests failed out of' "$work/ci.log" | tail -1 || true
cost="$work/src/build/test/Testing/Temporary/CTestCostData.txt"
if [[ -e "$cost" ]]; then
  echo "ten costliest tests (seconds):"
  # Lines "name runs seconds" up to the "---" line that starts the list of failed tests.
  # head stops reading after ten lines, and sort may then end on a broken pipe: that is not the
  # run's status, which is .ci/run's.
  awk '/^---/ {exit} NF == 3 {printf "%9.1f  %s\n", $3, $1}' "$cost" | sort -rn | head -10 || true
else
  echo "no CTestCostData.txt: the suite did not run"
fi
exit "$rc"
