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

# The engine, data and window tests again, on a throw-away PostgreSQL server that this script
# starts and stops itself: every test makes its tables in a schema of its own there (see
# tests/support/temp_database.h). Tests about the SQLite file itself skip in this pass.
source "$root/scripts/pg_server.sh"
trap pg_server_stop EXIT
pg_server_start
export DALOU_TEST_DATABASE="$PG_SERVER_URI"
# dalou-admin's tests too: init, demo, import, check and export on the server (backup, restore
# and the file's own faults skip).
for room in engine data billing books ui app pools house parking pickers payments printing history admin; do
  echo "== PostgreSQL: test_$room" >&2
  QT_QPA_PLATFORM=offscreen timeout 1800 "$build/tests/test_$room" --gtest_brief=1
done

unset DALOU_TEST_DATABASE
pg_server_stop
trap - EXIT

# The reader of the older program's table files, built alone with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs its tests and its fuzz test again (a few files: under a minute).
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDALOU_LEGACY_READER_ONLY=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" >/dev/null
cmake --build "$asan" --target test_legacy
ASAN_OPTIONS=detect_leaks=0 "$asan/tests/legacy/test_legacy"
