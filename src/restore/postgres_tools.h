#pragma once

#include <QString>

namespace restore {

// The newest installed PostgreSQL client program of that name
// (/usr/lib/postgresql/<version>/bin/<name>, highest version first), or the
// bare name, to be found on PATH. The newest release reads archives and
// servers of every older one.
QString newestPostgresProgram(const QString& name);

} // namespace restore
