#!/usr/bin/env bash
# Builds everything (program, tool, tests, benchmarks) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300

# The reader of the older program's table files, built alone with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs its tests and its fuzz test again (a few files: under a minute).
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDALOU_LEGACY_READER_ONLY=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" >/dev/null
cmake --build "$asan" --target test_legacy
ASAN_OPTIONS=detect_leaks=0 "$asan/tests/legacy/test_legacy"
