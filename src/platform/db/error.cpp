/*
 * Keeps the text twice: as UTF-8 for what() and as the original QString for message().
 */
#include "error.h"

namespace db {

Error::Error(const QString& message, const QString& sqlState, const QString& referringTable,
             const QString& constraint)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sqlState(sqlState)
    , m_referringTable(referringTable)
    , m_constraint(constraint)
{
}

} // namespace db
