#!/usr/bin/env bash
# Installs what the build and the tests need (Debian, as root). Quiet when all is present.
set -euo pipefail
pkgs=(g++ cmake ninja-build ccache pkg-config
      libgtest-dev libgmock-dev libbenchmark-dev
      libopenblas-dev liblapack-dev liblapacke-dev libsuitesparse-dev libsuperlu-dev
      clang libclang-rt-14-dev libomp-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
