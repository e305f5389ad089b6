#pragma once
#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace reporttest {

struct Column {
    QString name;
    db::FieldType type;
};

// An in-memory table that opens with the given rows in it.
class Table : public db::MemTable {
public:
    Table(const QVector<Column>& columns, std::vector<db::Row> rows)
    {
        for (const Column& c : columns)
            addField(c.name, c.type);
        setOpenRows(std::move(rows));
        open();
    }
};

// The only text item with this text on the page; fails the test otherwise.
inline const report::Item& only(const report::Page& page, const QString& text)
{
    static const report::Item none;
    std::vector<const report::Item*> hits;
    for (const report::Item& it : page.items)
        if (it.kind == report::ItemKind::Text && it.text == text)
            hits.push_back(&it);
    EXPECT_EQ(hits.size(), 1u) << "text: " << text.toStdString();
    return hits.empty() ? none : *hits.front();
}

inline std::vector<const report::Item*> itemsOf(const report::Page& page, report::ItemKind kind)
{
    std::vector<const report::Item*> out;
    for (const report::Item& it : page.items)
        if (it.kind == kind)
            out.push_back(&it);
    return out;
}

// pdftotext -layout of a PDF file; empty when the tool failed.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pages of a PDF file as pdftotext sees them.
inline int pdfPageCount(const QString& path)
{
    const QString text = pdfText(path);
    if (text.isEmpty())
        return 0;
    return int(text.count(QLatin1Char('\f')));
}

} // namespace reporttest
