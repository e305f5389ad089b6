#pragma once
#include "platform/db/query.h"

#include <QString>

namespace core {

// The main window's quick employee search. Instead of loading every
// employee at login and locating in the list, each keystroke asks the server
// for the first rows whose name (or TAJ number) begins with the typed text:
// an indexed prefix search returning a bounded number of rows, in character
// code order (the order of the prefix index; accented capitals after Z).
class EmployeeQuickSearch {
public:
    enum class By { Name, Taj };

    explicit EmployeeQuickSearch(db::Connection* connection);

    // The rows shown in the search grid (read-only).
    db::Query query;
    int rowLimit = 100;

    // Runs the search for the typed text; an empty prefix closes the list.
    // Gives the number of rows found (at most rowLimit).
    int search(const QString& typed, By by);

    // The prefix searched for: the name as typed, the TAJ digits typed so far
    // with the hyphens of the stored form ("1234" gives "123-4").
    static QString prefixOf(const QString& typed, By by);
    // A LIKE pattern matching texts that begin with prefix (wildcards escaped).
    static QString likePrefix(const QString& prefix);
};

} // namespace core
