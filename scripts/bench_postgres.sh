#!/usr/bin/env bash
# Builds the PostgreSQL benchmark and runs it on a throw-away server over a local socket.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$root/build-test}"
cmake --build "$build" --target postgres_bench
source "$root/scripts/pg_server.sh"
trap pg_server_stop EXIT
pg_server_start
DALOU_BENCH_DATABASE="$PG_SERVER_URI" "$build/bench/postgres_bench"
