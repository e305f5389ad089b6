#pragma once
#include "platform/db/memtable.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace uitest {

struct FieldDef {
    QString name;
    db::FieldType type;
    int size = 0;
};

// An in-memory table that opens with the given rows already in it.
class Table : public db::MemTable {
public:
    Table(const QVector<FieldDef>& fields, std::vector<db::Row> rows)
    {
        for (const FieldDef& f : fields)
            addField(f.name, f.type, f.size);
        setOpenRows(std::move(rows));
    }
};

// Shows a top-level widget and makes it the active window, so that focus
// moves and focus-out events happen as for a user.
inline void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace uitest
