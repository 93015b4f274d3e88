# A private PostgreSQL server for the tests: a cluster in a temporary folder that listens on a
# socket in that folder only. Sourced by ./test:
#   pg_test_start   starts it and exports QV_TEST_PG (an ADO-style connection string to its
#                   maintenance database); without the PostgreSQL package it says so and leaves
#                   QV_TEST_PG unset, and the tests skip their PostgreSQL cases.
#   pg_test_stop    stops it and removes the folder; safe to call twice or when nothing started.
# initdb and the server refuse to run as root: as root both run as the package's postgres user,
# in a folder that user owns.

PG_TEST_DIR=""
PG_TEST_PORT=54329
PG_TEST_USER=qvtest

pg_test_bindir() {
  local dir
  dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && echo "$dir"
}

pg_test_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

pg_test_start() {
  local bindir
  bindir="$(pg_test_bindir)" || true
  if [ -z "$bindir" ]; then
    echo "PostgreSQL is not installed: the PostgreSQL test cases will be skipped" >&2
    return 0
  fi
  PG_TEST_DIR="$(mktemp -d "${TMPDIR:-/tmp}/qvpg.XXXXXX")"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$PG_TEST_DIR"
  fi
  if ! pg_test_as_owner "$bindir/initdb" -D "$PG_TEST_DIR/data" -A trust -U "$PG_TEST_USER" -E UTF8 \
         --locale=C.UTF-8 --no-sync >"$PG_TEST_DIR/initdb.log" 2>&1; then
    echo "The test PostgreSQL cluster could not be made:" >&2
    cat "$PG_TEST_DIR/initdb.log" >&2
    pg_test_stop
    return 1
  fi
  if ! pg_test_as_owner "$bindir/pg_ctl" -D "$PG_TEST_DIR/data" -l "$PG_TEST_DIR/server.log" -w -t 60 \
         -o "-k $PG_TEST_DIR -p $PG_TEST_PORT -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
         start >/dev/null; then
    echo "The test PostgreSQL server did not start:" >&2
    cat "$PG_TEST_DIR/server.log" >&2
    pg_test_stop
    return 1
  fi
  export QV_TEST_PG="Provider=PostgreSQL;Host=$PG_TEST_DIR;Port=$PG_TEST_PORT;Database=postgres;User ID=$PG_TEST_USER"
}

pg_test_stop() {
  [ -n "$PG_TEST_DIR" ] || return 0
  local bindir
  bindir="$(pg_test_bindir)" || true
  if [ -n "$bindir" ] && [ -f "$PG_TEST_DIR/data/postmaster.pid" ]; then
    pg_test_as_owner "$bindir/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_TEST_DIR"
  PG_TEST_DIR=""
  unset QV_TEST_PG
}
