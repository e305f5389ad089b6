# Shared part of the backup scripts; sourced by <version>/backup.sh after it
# has set PG_DUMP to the pg_dump that can read that server.
#
#   backup.sh HOST PORT USER DATABASE FORMAT FILE
#
# FORMAT is "c" (pg_dump's own compressed format) or "t" (tar). The password
# comes in PGPASSWORD, never on the command line. pg_dump writes to FILE.part
# beside FILE, which gets its name only when pg_dump succeeded, so a failed
# run leaves no file under a backup's name, and an existing FILE is never
# overwritten. The exit code is pg_dump's (2: wrong arguments, 73: FILE exists).

if [ "$#" -ne 6 ]; then
    echo "usage: backup.sh HOST PORT USER DATABASE FORMAT FILE" >&2
    exit 2
fi
host=$1
port=$2
user=$3
database=$4
format=$5
file=$6

case "$format" in
    c|t) ;;
    *) echo "backup.sh: format must be c or t, not: $format" >&2; exit 2 ;;
esac
if [ -e "$file" ]; then
    echo "backup.sh: $file already exists" >&2
    exit 73
fi

part="$file.part"
rm -f -- "$part"
( exec "$PG_DUMP" --no-password --host="$host" --port="$port" --username="$user" \
       --format="$format" --file="$part" --dbname="$database" )
status=$?
if [ "$status" -ne 0 ]; then
    rm -f -- "$part"
    exit "$status"
fi
# A hard link fails when the name is taken, where mv would replace the file.
if ! ln -- "$part" "$file"; then
    rm -f -- "$part"
    exit 73
fi
rm -f -- "$part"
exit 0
