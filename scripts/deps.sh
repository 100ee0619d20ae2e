#!/usr/bin/env bash
# Installs what the build needs (Debian, as root). Quiet when all is present.
#   scripts/deps.sh          what the two programs and the tools need (the release preset)
#   scripts/deps.sh --test   also what the tests, benchmarks and fuzz targets need (the test preset)
set -euo pipefail
pkgs=(g++ cmake ninja-build libopenblas-dev)
case "${1:-}" in
  "") ;;
  --test)
    pkgs+=(ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev
           liblapack-dev liblapacke-dev libsuitesparse-dev libsuperlu-dev
           clang libclang-rt-14-dev libomp-dev lld) ;;
  *) echo "usage: scripts/deps.sh [--test]" >&2; exit 1 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
