/*
 * Replaces tilde markers in a rich-text document with values looked up in named datasets.
 * mergeTemplate finds the markers in a raw-text snapshot and edits the document from left to
 * right; mergeValue turns the inside of each marker into its value or the error text. Field names
 * are upper-cased on both sides of the comparison, while the keys of the dataset map must already
 * be upper-case.
 */
#include "platform/office/template_merge.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QTextCursor>
#include <QTextDocument>

namespace office {

namespace {

QString upperAscii(QString s)
{
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

} // namespace

QString mergeErrorText()
{
    return QStringLiteral("{HIBÁS MEZŐ}");
}

QString mergeValue(const QString& marker, const MergeDatasets& datasets)
{
    QString text = marker;
    text.remove(QLatin1Char(' '));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return mergeErrorText();
    const QString dataset = upperAscii(text.left(dot));
    const QString field = upperAscii(text.mid(dot + 1));
    const db::DataSet* ds = datasets.value(dataset);
    if (!ds || !ds->isActive())
        return mergeErrorText();
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field& f = ds->field(i);
        if (upperAscii(f.name()) == field)
            return ds->isEmpty() ? QString() : f.asString();
    }
    return mergeErrorText();
}

int mergeTemplate(QTextDocument& doc, const MergeDatasets& datasets)
{
    // Positions in the raw text are the document's positions (paragraph and
    // table boundaries count one each); `shift` follows the replacements.
    const QString text = doc.toRawText();
    const QChar tilde(QLatin1Char('~'));
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    qsizetype shift = 0;
    qsizetype p = 0;
    int replaced = 0;
    for (;;) {
        const qsizetype open = text.indexOf(tilde, p);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(tilde, open + 1);
        if (close < 0)
            break;   // an opening tilde without its pair stays
        const QString value = mergeValue(text.mid(open + 1, close - open - 1), datasets);
        // charFormat() describes the character before the cursor, so the cursor has to stand just
        // behind the tilde.
        cursor.setPosition(int(open + shift + 1));
        const QTextCharFormat format = cursor.charFormat();   // the opening tilde's
        cursor.setPosition(int(open + shift));
        cursor.setPosition(int(close + shift + 1), QTextCursor::KeepAnchor);
        const int before = doc.characterCount();
        cursor.insertText(value, format);
        // Measured in the document, as a CR LF pair enters as one break. A 5-character marker
        // replaced by "xy" lowers shift by 3, so a later tilde at raw position 20 is edited at 17.
        shift += doc.characterCount() - before;
        p = close + 1;
        ++replaced;
    }
    cursor.endEditBlock();
    return replaced;
}

} // namespace office
