#!/usr/bin/env bash
# Builds the program (Release) and starts it on its default database, creating that database
# (all eleven tables, empty) when it is absent.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALOU_TESTS=OFF -DDALOU_BENCH=OFF >/dev/null
cmake --build "$build" --target dalou dalou-admin
"$build/tools/dalou-admin" init --if-absent
exec "$build/src/dalou"
