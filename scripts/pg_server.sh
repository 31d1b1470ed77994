# Sourced: a throw-away PostgreSQL server for the tests and benchmarks, in a temporary folder,
# reached over a Unix socket only. `pg_server_start` starts it and sets PG_SERVER_URI to a fresh
# database on it; `pg_server_stop` stops it and removes the folder.
pg_bin=/usr/lib/postgresql/15/bin

pg_server_start() {
  pgdir="$(mktemp -d /tmp/dalou-pg.XXXXXX)"
  as_pg=()
  if [ "$(id -u)" -eq 0 ]; then  # the server refuses to run as root
    chown postgres: "$pgdir"
    as_pg=(runuser -u postgres --)
  fi
  "${as_pg[@]}" "$pg_bin/initdb" -D "$pgdir/data" -E UTF8 --locale=C.UTF-8 -U dalou --auth-local=trust >/dev/null
  "${as_pg[@]}" mkdir "$pgdir/sock"
  local port=$((40000 + RANDOM % 20000))
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
    -o "-p $port -k $pgdir/sock -c listen_addresses=''" start >/dev/null
  "$pg_bin/psql" -q -h "$pgdir/sock" -p "$port" -U dalou -d postgres -c "CREATE DATABASE dalou_tests"
  PG_SERVER_URI="postgresql:///dalou_tests?host=$pgdir/sock&port=$port&user=dalou"
}

pg_server_stop() {
  [ -n "${pgdir:-}" ] || return 0
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
  pgdir=""
}
