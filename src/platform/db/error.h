#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A database failure: connection refused, query error, a value that does not
// fit its column. Carries the server's SQLSTATE (empty for client-side errors)
// and, for a foreign-key refusal, the table that still refers to the row.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {},
                   const QString& referringTable = {}, const QString& constraint = {});

    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    // Table named by the server's diagnostic fields for a foreign-key violation
    // (SQLSTATE 23503): the table that still holds rows pointing at the one deleted.
    QString referringTable() const { return m_referringTable; }
    QString constraint() const { return m_constraint; }
    bool isForeignKeyViolation() const { return m_sqlState == QLatin1String("23503"); }

private:
    QString m_message, m_sqlState, m_referringTable, m_constraint;
};

// Silent abort of an operation from an event handler (before-post, before-delete,
// ...): the operation stops, the caller sees it, no message is shown for it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

} // namespace db
