/*
 * Drives data-bound controls with real focus changes, keys and clicks, and checks the traffic
 * between them and a dataset. Moving to another row, cancelling or setting a field by program
 * refreshes the controls. Typed text puts the row in the Edit state but reaches the field when the
 * control loses focus or when post() asks for it, whereas clicks and list choices are stored at
 * once. Message boxes go to a script, so errors can be counted without a user. The last test
 * repeats the round trip through a query on a database table.
 */
#include "platform/db/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"
#include "ui_test_util.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

using db::FieldType;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Members are built in declaration order, so the tables exist before the sources that point at
// them, and the script before its scope. The controls are raw pointers that become children of
// host when they are added to its layout. As host is destroyed before the scope, sources and
// tables, the controls are deleted while what they are bound to still exists.
class DbControls : public ::testing::Test {
protected:
    // Both tables are opened and the lookup gets its list before the controls are bound, so each
    // binding finds a current row to show. The window is activated last, because the tests depend
    // on real keyboard focus.
    void SetUp() override
    {
        host.setLayout(new QVBoxLayout);
        host.layout()->addWidget(other);
        table.open();
        cities.open();
        lookup->setListSource(&citySource);
        lookup->setKeyField(QStringLiteral("kod"));
        lookup->setListField(QStringLiteral("nev"));
        // Texts and stored values are paired by position: a tipus of 2 matches the value "2" and
        // selects index 1, the second button.
        radio->setItems({s("Egy"), s("Kettő"), s("Három")}, {s("1"), s("2"), s("3")});
        bind(edit, "nev");
        bind(memo, "megj");
        bind(text, "nev");
        bind(date, "szuletett");
        bind(check, "aktiv");
        bind(radio, "tipus");
        bind(lookup, "varos");
        uitest::showActive(&host);
    }

    // Hands the control back, so a test can create, bind and keep an extra control in one
    // expression. Adding it to the layout also gives it to host, which deletes it later.
    template <class C> C* bind(C* control, const char* fieldName)
    {
        control->setDataSource(&source);
        control->setDataField(s(fieldName));
        host.layout()->addWidget(control);
        control->show();   // added after the host was shown: visible at once, not later
        return control;
    }

    db::Field& f(const char* name) { return table.fieldByName(s(name)); }

    // Sends key events instead of setting the text, so length limits, the start of editing and
    // change callbacks take part as they do for a user. The old text is selected for line edits
    // only; in a memo the keys go in at the cursor. Empty keys with replace set press Delete,
    // which empties a line edit after the selection; without replace they do nothing.
    void typeInto(QWidget* w, const QString& keys, bool replace = true)
    {
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w); line && replace)
            line->selectAll();
        if (!keys.isEmpty())
            QTest::keyClicks(w, keys);
        else if (replace)
            QTest::keyClick(w, Qt::Key_Delete);
    }
    // The target is a plain line edit bound to no field, so the one effect on the dataset is the
    // focus-out of the control that is left, which writes its field.
    void leave() { other->setFocus(); }
    // Clicks the indicator of a check box or radio button.
    static void clickBox(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // The rows cover different cases: the first is filled in, the second has a null memo, date and
    // flag, and the third holds values that match nothing, such as city 99 and the text x in
    // jelzo, besides a null tipus.
    uitest::Table table{{{s("id"), FieldType::Integer}, {s("nev"), FieldType::Text, 10}, {s("megj"), FieldType::Text},
                         {s("szuletett"), FieldType::Date}, {s("aktiv"), FieldType::Bool},
                         {s("jelzo"), FieldType::Text, 1}, {s("tipus"), FieldType::Integer},
                         {s("varos"), FieldType::Integer}},
                        {{1LL, s("Kiss Anna"), s("első\r\nmásodik"), QDate(1980, 5, 1), true, s("I"), 2LL, 10LL},
                         {2LL, s("Nagy Béla"), {}, {}, {}, s("N"), 3LL, 20LL},
                         {3LL, s("Tóth Cecil"), {}, QDate(1990, 1, 2), false, s("x"), {}, 99LL}}};
    uitest::Table cityTable{{{s("kod"), FieldType::Integer}, {s("nev"), FieldType::Text}},
                            {{10LL, s("Budapest")}, {20LL, s("Debrecen")}, {30LL, s("Szeged")}}};
    db::MemTable& cities = cityTable;
    db::DataSource source{&table};
    db::DataSource citySource{&cityTable};
    ui::Script script;
    ui::ScriptScope scope{script};

    QWidget host;
    QLineEdit* other = new QLineEdit;
    ui::DbEdit* edit = new ui::DbEdit;
    ui::DbMemo* memo = new ui::DbMemo;
    ui::DbText* text = new ui::DbText;
    ui::DbDateEdit* date = new ui::DbDateEdit;
    ui::DbCheckBox* check = new ui::DbCheckBox(s("Aktív"));
    ui::DbRadioGroup* radio = new ui::DbRadioGroup(s("Típus"));
    ui::DbLookupComboBox* lookup = new ui::DbLookupComboBox;
};

// Null and unmatched values need a display of their own: a null flag is partially checked, a null
// tipus selects no button (-1), and a city key missing from the list leaves the lookup's text
// empty.
TEST_F(DbControls, FollowTheCurrentRow)
{
    struct Expected {
        QString name, memo, date;
        Qt::CheckState check;
        int radio;
        QString city;
    };
    const Expected rows[] = {
        {s("Kiss Anna"), s("első\nmásodik"), s("1980.05.01."), Qt::Checked, 1, s("Budapest")},
        {s("Nagy Béla"), {}, {}, Qt::PartiallyChecked, 2, s("Debrecen")},
        {s("Tóth Cecil"), {}, s("1990.01.02."), Qt::Unchecked, -1, {}},   // 99 is not in the list
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Record numbers start at 1, the array at 0.
        table.setRecNo(i + 1);
        const Expected& e = rows[i];
        EXPECT_EQ(edit->text(), e.name);
        EXPECT_EQ(text->text(), e.name);
        EXPECT_EQ(memo->toPlainText(), e.memo);
        EXPECT_EQ(date->text(), e.date);
        EXPECT_EQ(check->checkState(), e.check);
        EXPECT_EQ(radio->itemIndex(), e.radio);
        EXPECT_EQ(lookup->currentText(), e.city);
    }
    EXPECT_EQ(edit->maxLength(), 10);
    table.close();
    QCoreApplication::processEvents();   // a closed dataset's controls clear once the program waits
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(radio->itemIndex(), -1);
}

// A refresh closes and opens the dataset in one go: each control is shaped
// once, and only when what it shows changed.
TEST_F(DbControls, ARefreshReloadsAControlOnlyWhenItsValueChanged)
{
    QWidget probe;
    // This extra link is bound to the same field as the edit, and its reader logs each call. That
    // makes needless reloads countable, which the text of a control could not show.
    auto* link = new ui::FieldLink(&probe);
    QStringList shown;
    link->reader = [&] { shown << (link->field() ? link->field()->asString() : s("<üres>")); };
    link->setDataSource(&source);
    link->setDataField(s("nev"));
    ASSERT_EQ(shown.last(), s("Kiss Anna"));
    shown.clear();

    table.close();
    table.open();   // the same rows again
    // The clearing after a close waits for the event loop. By the time it runs here the table is
    // open again on row 1 with the same name, so the reader has no reason to be called.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList()) << "nothing changed, nothing reshaped";
    EXPECT_EQ(edit->text(), s("Kiss Anna"));

    table.setRecNo(2);
    EXPECT_EQ(shown, QStringList{s("Nagy Béla")});
    // Going to row 2 while already there logs nothing, so the four moves since the log was cleared
    // give three entries.
    table.setRecNo(2);
    table.first();
    table.setRecNo(3);
    EXPECT_EQ(shown, (QStringList{s("Nagy Béla"), s("Kiss Anna"), s("Tóth Cecil")}));

    // A value set by the program shows at once; a refresh that brings another value too.
    shown.clear();
    table.edit();
    f("nev").setValue(s("Tóth Dóra"));
    EXPECT_EQ(shown, QStringList{s("Tóth Dóra")});
    // Cancelling puts the old value back into the field, which counts as a change and calls the
    // reader a second time.
    table.cancel();
    EXPECT_EQ(shown, (QStringList{s("Tóth Dóra"), s("Tóth Cecil")}));

    // What the user typed and did not keep is replaced even when the field did not change.
    typeInto(edit, s("Valami"));
    EXPECT_EQ(edit->text(), s("Valami"));
    table.cancel();
    EXPECT_EQ(edit->text(), s("Tóth Cecil"));

    // A dataset that stays closed leaves its controls empty and read-only.
    shown.clear();
    table.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{s("<üres>")});
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(edit->isReadOnly());
    // Opening needs no turn of the event loop: the first row is shown before open() returns, and
    // the edit accepts typing again.
    table.open();
    EXPECT_EQ(shown, (QStringList{s("<üres>"), s("Kiss Anna")}));
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(DbControls, TypingEditsTheRowAndFocusOutWritesTheField)
{
    int changes = 0;
    edit->onChange = [&] { ++changes; };
    typeInto(edit, s("Kovacs Eva Maria"));
    EXPECT_EQ(table.state(), db::State::Edit);
    EXPECT_EQ(f("nev").asString(), s("Kiss Anna"));   // not before the control is left
    EXPECT_EQ(edit->text(), s("Kovacs Eva"));         // typing stops at the field's size
    // One call for each accepted key: "Kovacs Eva" is 10 characters and fills the field, so the 6
    // keys of " Maria" change nothing and are not reported. The first key replaces the selected
    // old name and still counts once.
    EXPECT_EQ(changes, 10);

    leave();
    EXPECT_EQ(f("nev").asString(), s("Kovacs Eva"));
    table.post();
    // displayTextAt takes a row index from 0, so 0 is the row whose record number is 1.
    EXPECT_EQ(table.displayTextAt(0, f("nev").index()), s("Kovacs Eva"));

    table.next();   // scrolling is not a change by the user
    EXPECT_EQ(changes, 10);
}

// Moving the focus to the memo has already written the name, but the memo keeps the focus, so its
// text can reach the field only because post() collects it first. Without that step the last
// control a user typed in would lose its text on saving.
TEST_F(DbControls, PostWritesWhatTheFocusedControlStillHolds)
{
    typeInto(edit, s("Szabo"));
    typeInto(memo, s("x"), false);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, s("y"));
    ASSERT_TRUE(memo->hasFocus());
    table.post();
    EXPECT_EQ(table.state(), db::State::Browse);
    EXPECT_EQ(table.displayTextAt(0, f("nev").index()), s("Szabo"));
    // The memo's cursor stands at the start, so x, Return and y land before "első". The line break
    // inside the old text comes back as a bare \n, since the editor does not keep \r\n.
    EXPECT_EQ(table.displayTextAt(0, f("megj").index()), s("x\nyelső\nmásodik"));
}

TEST_F(DbControls, CancelAndRefusedEditShowTheFieldAgain)
{
    typeInto(edit, s("Valaki"));
    table.cancel();
    EXPECT_EQ(edit->text(), s("Kiss Anna"));

    // An exception from beforeEdit stops the row from entering the Edit state. The typed text then
    // has no edited row to go to, so the control returns to the field's value.
    table.beforeEdit = [](db::DataSet&) { throw db::Abort(); };
    typeInto(edit, s("Mas"));
    EXPECT_EQ(table.state(), db::State::Browse);
    EXPECT_EQ(edit->text(), s("Kiss Anna"));
    EXPECT_TRUE(script.shown().isEmpty());   // an abort is silent
}

// A refused value is reported in two ways. When the focus leaves there is no caller to tell, so an
// error box appears; from post() the error is thrown to the caller. In both cases the typed text
// stays in the control and the row is not posted.
TEST_F(DbControls, AValueTheFieldRefusesIsReportedAndKeptForCorrecting)
{
    auto* number = bind(new ui::DbEdit, "tipus");
    typeInto(number, s("abc"));
    leave();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].icon, ui::Dialogs::Icon::Error);
    EXPECT_EQ(f("tipus").asInteger(), 2);
    EXPECT_EQ(number->text(), s("abc"));

    // Still in the control when post() asks for it: post stops, the text stays for correcting.
    typeInto(number, s("x7"));
    EXPECT_THROW(table.post(), db::Error);
    EXPECT_EQ(table.state(), db::State::Edit);
    EXPECT_EQ(number->text(), s("x7"));
    typeInto(number, s("7"));
    table.post();
    EXPECT_EQ(table.valueAt(0, f("tipus").index()).toLongLong(), 7);
}

TEST_F(DbControls, ReadOnlyWhenTheFieldOrTheControlIsReadOnly)
{
    EXPECT_FALSE(edit->isReadOnly());
    // The control is checked after a scroll, when it has taken in the field's new read-only state.
    f("nev").setReadOnly(true);
    table.next();
    EXPECT_TRUE(edit->isReadOnly());
    f("nev").setReadOnly(false);
    table.prior();
    EXPECT_FALSE(edit->isReadOnly());

    // The control's own setting holds even though the field is writable again: keys leave the text
    // as it was.
    edit->setReadOnly(true);
    typeInto(edit, s("Valaki"));
    EXPECT_EQ(edit->text(), s("Kiss Anna"));
    EXPECT_TRUE(edit->isReadOnly());

    check->setReadOnly(true);
    // A refused click must not start an edit either, hence the check of the state as well as of
    // the box.
    clickBox(check);
    EXPECT_EQ(check->checkState(), Qt::Checked);
    EXPECT_EQ(table.state(), db::State::Browse);
}

// Several spellings are read, but after the control is left it shows one form: "2024.3.5." becomes
// "2024.03.05.". An emptied edit stores null, not some default date.
TEST_F(DbControls, DateEditEmptyIsNull)
{
    struct Case { QString typed; QDate expected; };
    const Case cases[] = {
        {s("2024.03.15."), QDate(2024, 3, 15)},
        {s("2024.03.15"), QDate(2024, 3, 15)},
        {s("2024-03-15"), QDate(2024, 3, 15)},
        {s("20240315"), QDate(2024, 3, 15)},
        {s("2024.3.5."), QDate(2024, 3, 5)},
        {QString(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeInto(date, c.typed);
        leave();
        EXPECT_EQ(f("szuletett").isNull(), !c.expected.isValid());
        EXPECT_EQ(f("szuletett").asDate(), c.expected);
        EXPECT_EQ(date->text(), c.expected.isValid() ? c.expected.toString(s("yyyy.MM.dd.")) : QString());
        // Cancelling restores 1980.05.01. before the next case, so a case that stored nothing
        // could not pass on the value of the one before it.
        table.cancel();
        EXPECT_EQ(date->date(), QDate(1980, 5, 1));
    }

}

// An unreadable date: one message, although the message box takes the focus
// from the edit (whose focus-out writes again), and the typed text stays.
TEST_F(DbControls, AnUnreadableDateIsReportedOnceAndStaysToBeCorrected)
{
    // A scripted box takes no focus, so the callback sends the focus-out that a real one would
    // cause while the first report is still running. If the control wrote again at that point, two
    // messages would be recorded.
    script.onShown([this](const ui::Script::Shown&) {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(date, &out);
    });
    typeInto(date, s("2024.13.45"));
    leave();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(f("szuletett").asDate(), QDate(1980, 5, 1));
    EXPECT_EQ(date->text(), s("2024.13.45"));

    // Corrected, it is stored without a further word.
    typeInto(date, s("2024.12.24."));
    leave();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(f("szuletett").asDate(), QDate(2024, 12, 24));
}

// Text longer than the column cannot be typed or pasted into a memo.
TEST_F(DbControls, MemoTakesAtMostTheColumnsWidth)
{
    auto* shortMemo = bind(new ui::DbMemo, "nev");   // 10 characters
    shortMemo->setFocus();
    shortMemo->selectAll();
    QTest::keyClicks(shortMemo, s("0123456789ABC"));
    EXPECT_EQ(shortMemo->toPlainText(), s("0123456789"));
    shortMemo->moveCursor(QTextCursor::Start);
    // Inserting by program sends no key events, so this checks that the limit applies to the text
    // itself. With the memo full at 10 characters, the insertion at the start is refused; it does
    // not push characters off the end.
    shortMemo->insertPlainText(s("xyz"));
    EXPECT_EQ(shortMemo->toPlainText(), s("0123456789"));
    leave();
    EXPECT_EQ(f("nev").asString(), s("0123456789"));
}

TEST_F(DbControls, CheckBoxOverBoolAndTextFields)
{
    table.setRecNo(2);   // aktiv is null
    ASSERT_EQ(check->checkState(), Qt::PartiallyChecked);
    int changes = 0;
    check->onChange = [&] { ++changes; };
    clickBox(check);
    EXPECT_EQ(table.state(), db::State::Edit);
    EXPECT_TRUE(f("aktiv").asBool());   // a click is stored at once
    // The second click goes from true to false and not back to the undetermined state, so a null
    // flag becomes a real value once the user has clicked.
    clickBox(check);
    EXPECT_FALSE(f("aktiv").isNull());
    EXPECT_FALSE(f("aktiv").asBool());
    EXPECT_EQ(changes, 2);
    table.cancel();

    auto* flag = bind(new ui::DbCheckBox(s("Jelző")), "jelzo");
    // The checked state can stand for several texts separated by semicolons, and a click stores
    // the first of them, here I. A text in neither list, such as the x of row 3, shows as
    // partially checked.
    flag->setValueChecked(s("I;i"));
    flag->setValueUnchecked(s("N"));
    const Qt::CheckState shown[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
    for (int row = 1; row <= 3; ++row) {
        table.setRecNo(row);
        EXPECT_EQ(flag->checkState(), shown[row - 1]) << row;
    }
    clickBox(flag);
    EXPECT_EQ(f("jelzo").asString(), s("I"));
    clickBox(flag);
    EXPECT_EQ(f("jelzo").asString(), s("N"));
}

TEST_F(DbControls, ComboBoxTakesFreeTextAndListItems)
{
    auto* combo = bind(new ui::DbComboBox, "nev");
    combo->addItems({s("Kiss Anna"), s("Nagy Béla")});
    EXPECT_EQ(combo->currentText(), s("Kiss Anna"));
    table.setRecNo(3);
    EXPECT_EQ(combo->currentText(), s("Tóth Cecil"));   // not in the list, shown all the same

    combo->setFocus();
    combo->lineEdit()->selectAll();
    // An editable combo box passes keys on to its line edit; with the text there selected, typing
    // replaces it.
    QTest::keyClicks(combo, s("Szabo Egon"));
    leave();
    EXPECT_EQ(f("nev").asString(), s("Szabo Egon"));
    table.post();

    table.first();
    // Row 1 still holds "Kiss Anna", the item at index 0, because the typed name went to row 3.
    // Down therefore picks index 1.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);   // the next list item, stored at once
    EXPECT_EQ(f("nev").asString(), s("Nagy Béla"));
    EXPECT_EQ(table.state(), db::State::Edit);
}

TEST_F(DbControls, LookupShowsTheListTextAndStoresTheKey)
{
    EXPECT_EQ(lookup->count(), 3);
    EXPECT_EQ(lookup->currentText(), s("Budapest"));
    int changes = 0;
    lookup->onChange = [&] { ++changes; };
    lookup->setFocus();
    // One key moves three things together: the text shown goes from Budapest to Debrecen, the
    // field's key from 10 to 20, and the list's dataset to its record 2.
    QTest::keyClick(lookup, Qt::Key_Down);
    EXPECT_EQ(lookup->currentText(), s("Debrecen"));
    EXPECT_EQ(f("varos").asInteger(), 20);
    EXPECT_EQ(cities.recNo(), 2);
    EXPECT_EQ(changes, 1);
    table.post();

    // The list follows its dataset's rows.
    cities.setFilter([](const db::DataSet& ds, int) { return ds.fieldByName(QStringLiteral("kod")).asInteger() != 20; });
    EXPECT_EQ(lookup->count(), 2);
    // The filter has removed key 20, which the current row still refers to, so two items remain
    // and none of them can be selected.
    EXPECT_EQ(lookup->currentIndex(), -1);
}

TEST_F(DbControls, RadioGroupStoresTheItemsValue)
{
    int changes = 0;
    radio->onChange = [&] { ++changes; };
    // findChildren returns the buttons in the order they were created, so position 2 is the third
    // item, whose stored value is "3".
    auto* third = radio->findChildren<QRadioButton*>().at(2);
    clickBox(third);
    EXPECT_EQ(radio->itemIndex(), 2);
    EXPECT_EQ(radio->value(), s("3"));
    EXPECT_EQ(f("tipus").asInteger(), 3);
    EXPECT_EQ(changes, 1);
    table.cancel();
    EXPECT_EQ(radio->itemIndex(), 1);
}

// A real query: the column's varchar(n) limits typing, the row reaches the server.
class DbControlsOnQuery : public testsupport::DatabaseTest {};

TEST_F(DbControlsOnQuery, EditsPostedThroughAQuery)
{
    conn().exec(QStringLiteral("create table ui_szemely (id serial primary key, nev varchar(8), szuletett date)"));
    conn().exec(QStringLiteral("insert into ui_szemely (nev, szuletett) values ('Régi', '2001-02-03')"));
    db::Query query(&conn());
    query.setSql(QStringLiteral("select * from ui_szemely order by id"));
    // Posting needs the table and its key column by name, besides the text of the select.
    query.updateTable = QStringLiteral("ui_szemely");
    query.keyField = QStringLiteral("id");
    query.open();
    db::DataSource source(&query);

    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* name = new ui::DbEdit;
    auto* born = new ui::DbDateEdit;
    // The two controls are of different classes and share the DataAware base, so the list has to
    // name that type for one loop to serve both.
    for (auto* c : std::initializer_list<ui::DataAware*>{name, born})
        c->setDataSource(&source);
    name->setDataField(QStringLiteral("nev"));
    born->setDataField(QStringLiteral("szuletett"));
    layout->addWidget(name);
    layout->addWidget(born);
    uitest::showActive(&host);
    EXPECT_EQ(born->text(), QStringLiteral("2001.02.03."));
    EXPECT_EQ(name->maxLength(), 8);

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Hosszu nev"));
    // Moving the focus writes the name. The date edit then keeps the focus while it is emptied, so
    // its null reaches the row through post().
    born->setFocus();
    born->selectAll();
    QTest::keyClick(born, Qt::Key_Delete);
    query.post();

    // "Hosszu nev" has 10 characters and the column takes 8, so typing stopped at "Hosszu n".
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from ui_szemely")).toString(), QStringLiteral("Hosszu n"));
    EXPECT_FALSE(conn().scalar(QStringLiteral("select szuletett from ui_szemely")).isValid());

    query.close();
    // Set while the query is closed, the flag reaches the controls when it opens again.
    query.readOnly = true;
    query.open();
    EXPECT_TRUE(name->isReadOnly());
}

} // namespace
