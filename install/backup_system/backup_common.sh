# Shared part of the backup scripts; sourced by <version>/backup.sh after it
# has set PG_DUMP to the pg_dump that can read that server.
#
#   backup.sh HOST PORT USER DATABASE FORMAT FILE
#
# FORMAT is "c" (pg_dump's own compressed format) or "t" (tar). The password
# comes in PGPASSWORD, never on the command line. pg_dump writes to a
# temporary file beside FILE, which is renamed to FILE only when pg_dump
# succeeded, so a failed run leaves no file under a backup's name. An existing
# FILE is never replaced: the rename refuses a name that is taken. Only a
# rename is used (no hard link), so the target may be a USB stick (FAT32,
# exFAT) or a network share. Beside a finished FILE its checksum goes to
# FILE.sha256. The exit code is pg_dump's (2: wrong arguments, 73: FILE exists
# or the temporary file cannot be made or renamed, 74: the checksum file could
# not be written).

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

# In FILE's own folder, so that the rename stays on one file system; made
# readable by its owner only, as the dump holds the practice's records.
part=$(umask 077 && mktemp -- "$file.XXXXXX.part") || exit 73
( exec "$PG_DUMP" --no-password --host="$host" --port="$port" --username="$user" \
       --format="$format" --file="$part" --dbname="$database" )
status=$?
if [ "$status" -ne 0 ]; then
    rm -f -- "$part"
    exit "$status"
fi
# mv -n renames without replacing (renameat2 with RENAME_NOREPLACE where the
# file system has it) and says nothing when the name is taken: the temporary
# file still being there tells that FILE was not written.
if ! mv -n -- "$part" "$file" || [ -e "$part" ]; then
    rm -f -- "$part"
    echo "backup.sh: $file already exists" >&2
    exit 73
fi

# The archive's SHA-256 beside it, as FILE.sha256 in sha256sum's format (in
# the archive's folder "sha256sum -c FILE.sha256" checks it); the restore tool
# refuses an archive that no longer matches it. Written only for a finished
# archive, under its final name; exit 74 when it cannot be written (the
# archive itself stays).
dir=$(dirname -- "$file")
name=$(basename -- "$file")
if ! ( cd -- "$dir" && exec sha256sum -- "$name" ) > "$file.sha256.part" \
   || ! mv -f -- "$file.sha256.part" "$file.sha256"; then
    rm -f -- "$file.sha256.part"
    echo "backup.sh: cannot write $file.sha256" >&2
    exit 74
fi
exit 0
