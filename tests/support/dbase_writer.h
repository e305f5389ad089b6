#pragma once
// Writes dBase tables with shapelib's writer and their memo files with our
// own, for the tests and benchmarks of the dBase reader and the practice
// program import (the other program's files are never used: every table is
// made here).
#include <QString>
#include <QVariant>
#include <QVector>

namespace legacytest {

// One field: its name (written in the table's code page), its native type
// letter ('C', 'D', 'L', 'N', 'M'), width and decimals. A memo field's width
// is 10 (block number in digits) or 4 (a binary block number; FoxPro only).
struct DbfColumn {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

enum class MemoFormat { DBase3, DBase4, FoxPro };

struct DbfOptions {
    int codePage = 852;
    bool cpgFile = false;         // the code page in a .cpg file, else in the language-driver byte
    bool noCodePage = false;      // neither
    MemoFormat memo = MemoFormat::DBase3;
    QVector<int> deleted;         // rows marked deleted
};

// Writes path (".dbf" included) and, when a field is a memo, the memo file
// beside it (".dbt", or ".fpt" for FoxPro). Values: null for a blank field,
// QString, QDate, bool, integer or double as the field's type needs.
void writeDbf(const QString& path, const QVector<DbfColumn>& columns, const QVector<QVector<QVariant>>& rows,
              const DbfOptions& options = {});

} // namespace legacytest
