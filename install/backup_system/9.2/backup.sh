#!/bin/sh
# Backup of a PostgreSQL server from 9.2 on; see ../backup_common.sh for the
# arguments. Runs the newest pg_dump installed, which reads every older server.
here=$(dirname -- "$0")
PG_DUMP=$(ls -d /usr/lib/postgresql/*/bin/pg_dump 2>/dev/null | sort -V | tail -n 1)
[ -n "$PG_DUMP" ] && [ -x "$PG_DUMP" ] || PG_DUMP=pg_dump
. "$here/../backup_common.sh"
