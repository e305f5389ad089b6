#!/bin/sh
# Backup of a PostgreSQL 8.3 server; see ../backup_common.sh for the arguments.
# Needs the pg_dump of that release (under /usr/lib/postgresql/8.3/bin or first
# on PATH): newer releases of pg_dump do not read servers this old.
here=$(dirname -- "$0")
PG_DUMP=/usr/lib/postgresql/8.3/bin/pg_dump
[ -x "$PG_DUMP" ] || PG_DUMP=pg_dump
. "$here/../backup_common.sh"
