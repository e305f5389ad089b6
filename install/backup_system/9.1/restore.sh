#!/bin/sh
# Restores a backup made by backup.sh into a database, replacing the schema
# "public" whole:
#
#   restore.sh HOST PORT USER DATABASE FILE
#
# FILE is a pg_dump archive in custom ("c") or tar ("t") format. The password
# comes in PGPASSWORD, never on the command line; every client call runs with
# --no-password. The newest installed pg_restore and psql are used: they read
# archives and servers of every older release.
#
# Emptying the schema and loading the archive are one transaction: psql gets
# BEGIN, DROP SCHEMA public CASCADE, CREATE SCHEMA public, the SQL that
# pg_restore makes of the archive, and COMMIT only when pg_restore read the
# whole archive without error. psql stops at the first failing statement
# (ON_ERROR_STOP), and a transaction left without COMMIT is rolled back when
# psql disconnects, so a damaged archive or a refused object leaves the
# database as it was.
#
# The schema public is made again with the owner and the rights it had
# before (read from the catalogue before it is dropped): the user that runs
# the restore is often the database superuser, and a schema that only the
# superuser may use would leave the client's own role locked out of its tables.
#
# Exit code: 0 on success; psql's code when a statement failed or it could
# not connect; pg_restore's code when the archive could not be read; 2 for
# wrong arguments; 66 when FILE cannot be read.

if [ "$#" -ne 5 ]; then
    echo "usage: restore.sh HOST PORT USER DATABASE FILE" >&2
    exit 2
fi
host=$1
port=$2
user=$3
database=$4
file=$5

newest() {
    ls -d /usr/lib/postgresql/*/bin/"$1" 2>/dev/null | sort -V | tail -n 1
}
PG_RESTORE=$(newest pg_restore)
[ -n "$PG_RESTORE" ] && [ -x "$PG_RESTORE" ] || PG_RESTORE=pg_restore
PSQL=$(newest psql)
[ -n "$PSQL" ] && [ -x "$PSQL" ] || PSQL=psql

if [ ! -f "$file" ] || [ ! -r "$file" ]; then
    echo "restore.sh: cannot read $file" >&2
    exit 66
fi

# pg_restore runs on the left of the pipe; its exit code comes back here
# through this file.
status_file=$(mktemp) || exit 70
trap 'rm -f -- "$status_file"' EXIT

# The names come from pg_get_userbyid and quote_ident (not regrole), so that
# the script serves every server from 9.1 on.
schema_statements() {
    cat <<'SQL'
BEGIN;
SET client_min_messages = warning;
CREATE TEMPORARY TABLE zelvo_public_schema ON COMMIT DROP AS
    SELECT nspowner, nspacl FROM pg_namespace WHERE nspname = 'public';
DROP SCHEMA public CASCADE;
CREATE SCHEMA public;
DO $zelvo$
DECLARE
    old_schema record;
    item record;
BEGIN
    SELECT * INTO old_schema FROM zelvo_public_schema;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    EXECUTE 'ALTER SCHEMA public OWNER TO ' || quote_ident(pg_get_userbyid(old_schema.nspowner));
    IF old_schema.nspacl IS NULL THEN
        RETURN;   -- the default: the owner's rights only, as the new schema has
    END IF;
    FOR item IN SELECT * FROM aclexplode(old_schema.nspacl) LOOP
        EXECUTE 'GRANT ' || item.privilege_type || ' ON SCHEMA public TO '
            || CASE WHEN item.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(item.grantee)) END
            || CASE WHEN item.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END;
    END LOOP;
END
$zelvo$;
SQL
}

statements() {
    schema_statements
    ( exec "$PG_RESTORE" --no-password --file=- -- "$file" )
    code=$?
    echo "$code" > "$status_file"
    if [ "$code" -eq 0 ]; then
        printf 'COMMIT;\n'
    fi
}

statements | ( exec "$PSQL" --no-password --no-psqlrc --quiet --output=/dev/null \
                   --set=ON_ERROR_STOP=1 \
                   --host="$host" --port="$port" --username="$user" --dbname="$database" )
psql_code=$?
restore_code=$(cat -- "$status_file" 2>/dev/null)

if [ "$psql_code" -ne 0 ]; then
    exit "$psql_code"
fi
if [ "$restore_code" != "0" ]; then
    exit "${restore_code:-1}"
fi
exit 0
