#!/usr/bin/env bash
# The whole guard of the sparse LU's pivots and of the programs' results, the cases that take
# minutes included: the digest tests of the test build with VZ_LONG_DIGESTS=1 (the regional system
# at 20,000 rows, the first pass at 30 and 100 times the kit's example, and the Gragg and
# automatic-accuracy examples at ten times its size, besides what the suite runs), then
# `lu_check --pivots` on the regional system of a matrix folder outside the repository, when one is
# given, against the line it gave when the digests were recorded.
#
#   scripts/pivot_digests.sh [BUILD_DIR [SHARED_MATRICES]]
#     BUILD_DIR          the test build (build/test)
#     SHARED_MATRICES    a folder of matrices outside the repository (on the development machine,
#                        the shared matrix folder); none is read unless it is named here. Its
#                        matrices that are copies of tests/data/matrices are left to the tests.
#
# Exit 0 when every digest is as recorded.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/test}
shared=${2:-}
export OPENBLAS_NUM_THREADS=1
status=0

echo "== digest tests (VZ_LONG_DIGESTS=1)"
if ! VZ_LONG_DIGESTS=1 "$build/tests/test_driver" --gtest_filter='PivotDigests*:*ProgramDigests*'; then
  status=1
fi

# The line of each shared matrix that tests/data does not hold.
declare -A recorded=(
  [econ_20000.mtx]="pivots default c84ecaf903f0ddcd reuse-changed ad247a73ba2787b0 reuse-same 35ddd11e5e35f4af classic 97a3725433740725 ma28 9a72f14e11ac1b4a"
)
if [ -z "$shared" ]; then
  echo "== no matrix folder named: only the digest tests were run"
  exit $status
fi
echo "== shared matrices ($shared)"
for f in "$shared"/*.mtx; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  if [ -f "$here/tests/data/matrices/$name" ] && cmp -s "$f" "$here/tests/data/matrices/$name"; then
    echo "$name: the copy in tests/data (covered by the tests)"
    continue
  fi
  want=${recorded[$name]:-}
  got=$("$build/tools/lu_check" --pivots "$f" 2>/dev/null)
  if [ -z "$want" ]; then
    echo "$name: no recorded digests; it gives: $got"
    status=1
  elif [ "$got" = "$want" ]; then
    echo "$name: as recorded"
  else
    echo "$name: CHANGED"
    echo "  recorded: $want"
    echo "  now:      $got"
    status=1
  fi
done
exit $status
