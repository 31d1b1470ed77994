#!/usr/bin/env bash
# Builds the Debian package of dalou (Release) and prints its path:
#   build-package/dalou_VERSION_ARCH.deb
# Install it with: sudo apt install ./build-package/dalou_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build-package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALOU_TESTS=OFF -DDALOU_BENCH=OFF >/dev/null
cmake --build "$build" --target dalou dalou-admin
cd "$build"
rm -f dalou_*.deb
cpack -G DEB >&2
ls "$build"/dalou_*.deb
