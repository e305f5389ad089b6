#pragma once
#include <QtGlobal>

class QCalendarWidget;

namespace db {
class Query;
}

namespace core {

// The diary's month mask, shared by the main window's calendar panel and the
// diary form: one grouped query over the calendar's shown month finds the
// days that hold entries of the user (naptar_userkod), the marks of the
// whole page are cleared and those days are drawn in bold. Returns the mask,
// bit d-1 set for day d. `days` is a query on the client's connection; its
// text is set here.
quint32 MarkDiaryDays(QCalendarWidget* calendar, db::Query& days, qint64 userKod);

} // namespace core
