/*
 * Formats and checks texts for forms and printed output, and attaches small behaviours to
 * data-bound edits. The text functions return a new string and leave their argument alone. The
 * edit helpers work through event filters owned by the edit, which act before the edit handles the
 * event and then let it pass. They change the bound field rather than the displayed text, so the
 * field must already hold what was typed, and a data set that is not active or not editable is
 * left as it is.
 */
#include "core/texthelpers.h"

#include "platform/db/field.h"

#include "platform/db/query.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

namespace core {

namespace {

// Maps a-z and the nine accented Hungarian vowels one to one, whatever the locale; other
// characters pass unchanged, so a text keeps its length.
QChar upperHu(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - 32));
    switch (u) {
    case u'á': return QChar(u'Á');
    case u'é': return QChar(u'É');
    case u'í': return QChar(u'Í');
    case u'ó': return QChar(u'Ó');
    case u'ö': return QChar(u'Ö');
    case u'ő': return QChar(u'Ő');
    case u'ú': return QChar(u'Ú');
    case u'ü': return QChar(u'Ü');
    case u'ű': return QChar(u'Ű');
    default: return c;
    }
}

// Runs a handler when the watched widget loses the focus, before the widget's
// own focus-out handling.
class FocusOutHook : public QObject {
public:
    // The parent owns the hook, so a handler that captures the parent widget cannot outlive it.
    FocusOutHook(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

// Clears the date on the Delete key by passing key presses to DateEditDeleteKey, which ignores
// other keys. The hook is a child of the edit, which keeps m_edit valid.
class DeleteKeyHook : public QObject {
public:
    explicit DeleteKeyHook(ui::DbDateEdit* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            DateEditDeleteKey(m_edit, static_cast<QKeyEvent*>(event)->key());
        return QObject::eventFilter(watched, event);   // the key goes on to the edit
    }

private:
    ui::DbDateEdit* m_edit;
};

} // namespace

QString UpperCaseHu(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = upperHu(c);
    return out;
}

// A word starts at the beginning or after a space or hyphen, and its other letters stay as typed:
// "kis-nagy ANNA" becomes "Kis-Nagy ANNA", while "dr.kovács" becomes "Dr.kovács".
QString CapitalizeWords(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i == 0 || out[i - 1] == QLatin1Char(' ') || out[i - 1] == QLatin1Char('-'))
            out[i] = upperHu(out[i]);
    }
    return out;
}

QString CapitalizeFirst(const QString& text)
{
    QString out = text.trimmed();
    if (!out.isEmpty())
        out[0] = upperHu(out[0]);
    return out;
}

// Does nothing unless the data set is already being edited, so merely leaving the control never
// starts an edit.
void CapitalizeFieldOnExit(ui::DataAware& edit)
{
    db::Field* f = edit.field();
    if (!f || !f->dataSet()->isEditing())
        return;
    const QString text = f->asString();
    if (text.isEmpty())
        return;
    f->setValue(CapitalizeWords(text.trimmed()));
}

void CapitalizeOnExit(ui::DbEdit* edit)
{
    edit->installEventFilter(new FocusOutHook(edit, [edit] {
        // The filter runs before the edit's own focus-out: store what was typed first.
        edit->dataLink()->write();
        CapitalizeFieldOnExit(*edit);
    }));
}

QString DateToText(const QDate& date)
{
    // 1899-12-30 is day zero of OLE date values and stands for no date here; 5 March 2024 gives
    // "2024. 03. 05.".
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return {};
    return date.toString(QStringLiteral("yyyy. MM. dd."));
}

// A null value or one that is not a date converts to an invalid QDate and so gives an empty text.
QString DateValueText(const QVariant& value)
{
    return DateToText(value.toDate());
}

// Blank parts are dropped together with their separator, so a missing middle part leaves no
// doubled separator.
QString JoinPresent(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            present << part.trimmed();
    return present.join(separator);
}

QString AddressLine(const QString& isz, const QString& telepules, const QString& cim)
{
    return JoinPresent({isz, telepules, cim});
}

QString PlaceDateLine(const QString& place, const QString& date)
{
    return JoinPresent({place, date});
}

QString PrintedText(const db::Field* field)
{
    if (!field || field->isNull())
        return {};
    if (field->type() == db::FieldType::Date)
        return DateToText(field->asDate());
    return field->asString();
}

// The ninth digit must bring the weighted sum of the first eight up to a multiple of ten. For
// 123-456-788 the sum is 172, the remainder 2 and the check digit 8, so it is valid. A wrong
// length fails silently; a character that is not a digit, in any of the nine places, also shows a
// message.
bool IsValidTaj(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    digits.remove(QLatin1Char('-'));
    if (digits.size() != 9)
        return false;
    static const int weights[8] = {7, 3, 7, 3, 7, 3, 7, 3};
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = digits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ui::Dialogs::message(QStringLiteral("Az érték nem konvertálható számmá az ellenőrzés érdekében!"));
            return false;
        }
        if (i < 8)
            sum += (c.unicode() - u'0') * weights[i];
    }
    const int r = sum % 10;
    // A remainder of 0 needs its own case, since 10 - 0 is not a digit.
    const int check = r > 0 ? 10 - r : 0;
    return digits[8].unicode() - u'0' == check;
}

// Only groups the characters, without checking them: an empty separator or "*" takes the text as
// it stands, what follows the ninth character is dropped, and a short "12" gives "12--".
QString FormatTaj(const QString& separator, const QString& text)
{
    QString s = text;
    if (!separator.isEmpty() && separator != QLatin1String("*"))
        s.remove(separator);
    return s.mid(0, 3) + QLatin1Char('-') + s.mid(3, 3) + QLatin1Char('-') + s.mid(6, 3);
}

QString PadDottedNumber(const QString& text)
{
    // The added dot closes the last part, so "1.2.13" splits into 1, 2, 13 and an empty rest, and
    // the result is "01.02.13.". Only parts of one character are padded.
    QStringList parts = (text + QLatin1Char('.')).split(QLatin1Char('.'));
    parts.removeLast();   // what follows the last dot
    QString out;
    for (const QString& part : std::as_const(parts))
        out += (part.size() == 1 ? QLatin1Char('0') + part : part) + QLatin1Char('.');
    return out;
}

QString ExcelColumnName(int index)
{
    // Letters as digits 1..26 without a zero: A..Z, AA..AZ, BA..
    QString name;
    // The index counts from 0. Taking 1 off n before each division makes up for the missing zero
    // digit: index 25 gives Z, and 26 gives n = 27, an A, then n = 1, another A. A negative index
    // gives an empty name.
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return name;
}

QString ReverseString(const QString& text)
{
    QString out = text;
    std::reverse(out.begin(), out.end());
    return out;
}

void UpdateDateEditColor(ui::DbDateEdit* edit)
{
    const db::DataSet* ds = edit->dataLink()->dataSet();
    if (!ds || !ds->isActive())
        return;
    const db::Field* f = edit->field();
    ui::setBackground(edit, f && !f->isNull() ? DateEditFilledColor : ui::clWindow);
}

// Empties the date and, for an existing row, stores it at once; a row being inserted keeps the
// change until it is posted as a whole. Posting sends the row's other pending changes too.
void DateEditDeleteKey(ui::DbDateEdit* edit, int key)
{
    db::DataSet* ds = edit->dataLink()->dataSet();
    db::Field* f = edit->field();
    if (key != Qt::Key_Delete || !ds || !ds->isActive() || !f || !edit->canModify())
        return;
    if (!ds->isEditing())
        ds->edit();
    f->clear();
    if (ds->state() != db::State::Insert) {
        // Only a db::Query gives access to a connection; for other data sets the post runs without
        // a transaction of its own.
        auto* query = qobject_cast<db::Query*>(ds);
        db::Connection* conn = query ? query->connection() : nullptr;
        try {
            if (conn)
                conn->startTransaction();
            ds->post();
            if (conn)
                conn->commit();
        } catch (const std::exception&) {
            if (conn)
                conn->rollback();
        }
    }
    UpdateDateEditColor(edit);
}

// The signal follows later text changes, and the direct call at the end colours the edit for the
// value it already shows.
void AttachDateEditHelpers(ui::DbDateEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { UpdateDateEditColor(edit); });
    edit->installEventFilter(new DeleteKeyHook(edit));
    UpdateDateEditColor(edit);
}

} // namespace core
