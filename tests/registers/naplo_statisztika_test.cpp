// The yearly statistics form: the user's own rows, the year selector, the hand
// correction of the staff numbers, the computation from the form, the
// employer filter and the printout.
#include "registers_fixture.h"

#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "examinations/exam_fixture.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "registers/naplo_statisztika.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using registers::TFormNaplo_Statisztika;
// The whole text of the message, since the test compares the list of messages for equality and a
// reworded one would fail it.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");

// The tests work on two layers that must not be confused: q() is the form's own dataset with its
// unposted changes, stored() asks the database for the same row. open() has to come before either,
// because both go through `form`.
class NaploStatisztika : public registerstest::RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        // A failed assertion in the base SetUp leaves that function but not this one, so the rest
        // has to be skipped by hand.
        if (HasFatalFailure())
            return;
        // The two employers have one name and differ in town, size category and staff: the first
        // has one employee in group A, the second two in group B. The owner's numbers are texts,
        // among them an empty one and ' 4 ' with spaces, for the test of the defaults. The
        // sequences move to 10 so that later inserts do not meet the keys given here.
        conn().executeScript(QStringLiteral(
            "insert into tulajdonos (nev, alk_o_kuzorv, alk_o_etev, alk_o_uszak, alk_o_egyeb, alk_e_szakapolo,"
            "  alk_e_egyebszak, alk_e_diplomas) values ('Üzemorvosi Kft.', '2', '1', '3', '', ' 4 ', '5', '0');"
            "insert into partner (partner_kod, nev, telepules, datum_szkezdete, letszamkategoria, teaor) values"
            "  (1, 'Azonos Kft.', 'Szeged', '2010-01-01', '2', '2511'),"
            "  (2, 'Azonos Kft.', 'Pécs', '2010-01-01', '3', '4711');"
            "insert into telephely (telephely_kod, telephely_pkod, nev) values (1, 1, 'Szeged'), (2, 2, 'Pécs');"
            "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly) values"
            "  (1, 1, 1, 'Egy', 'Munkában', 'A'), (2, 2, 2, 'Kettő', 'Munkában', 'B'), (3, 2, 2, 'Három', 'Munkában', 'B');"
            "select setval('partner_partner_kod_seq', 10); select setval('telephely_telephely_kod_seq', 10);"
            "select setval('dolgozo_dolgozo_kod_seq', 10);"));
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = 1, telephely_kod = 1"));
        loginAs(QStringLiteral("admin"));
    }
    void TearDown() override
    {
        // Null when a test failed before it opened the form. The form is closed while what the
        // base class set up still exists.
        if (form)
            form->close();
        RegistersTest::TearDown();
    }
    qint64 user(const QString& login)
    {
        return value(QStringLiteral("select user_kod from zelvo_user where felhasznalo = $1"), {login}).toLongLong();
    }
    // `day` is the date of the query, `s` and `e` are the ends of the period. The literal 3 goes
    // to _1_3_orvos and is the value the hand correction starts from.
    void addRow(const QString& login, const QDate& day, const QDate& s, const QDate& e)
    {
        conn().exec(QStringLiteral("insert into naplo_statisztika (naplo_statisztika_userkod, datum_lekerdezes, datum_kezdes,"
                                   " datum_befejezes, _1_3_orvos) values ($1, $2, $3, $4, 3)"),
                    {user(login), day, s, e});
    }
    TFormNaplo_Statisztika* open()
    {
        form = showForm<TFormNaplo_Statisztika>(QStringLiteral("TFormNaplo_Statisztika"));
        return form;
    }
    db::Query& q() { return form->ZQueryNaplo_Statisztika; }
    // Goes by the key of the form's current row. `column` is put into the SQL text and may be an
    // expression, such as the extract(year ...) used below. A null comes back as 0, so an expected
    // 0 does not tell the two apart.
    qint64 stored(const QString& column)
    {
        return value(QStringLiteral("select %1 from naplo_statisztika where naplo_statisztika_kod = $1").arg(column),
                     {q().fieldByName(QStringLiteral("naplo_statisztika_kod")).value()})
            .toLongLong();
    }

    // Null until open(). A second open() replaces it with the form shown then.
    TFormNaplo_Statisztika* form = nullptr;
};

TEST_F(NaploStatisztika, ListsOnlyTheUsersOwnRowsAndTheYearFollowsTheRow)
{
    addRow(QStringLiteral("admin"), QDate(2023, 2, 1), QDate(2022, 1, 1), QDate(2022, 12, 31));
    addRow(QStringLiteral("orvos1"), QDate(2023, 3, 1), QDate(2021, 1, 1), QDate(2021, 12, 31));
    addRow(QStringLiteral("admin"), QDate(2024, 2, 1), QDate(2023, 1, 1), QDate(2023, 12, 31));
    open();
    // Three rows are stored, and the one of orvos1 must not be listed. Its period, 2021, is not
    // among the years checked below either.
    EXPECT_EQ(q().recordCount(), 2);
    // The year comes from the start of the period: the row was queried in 2023 but covers 2022.
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("2022"));
    EXPECT_EQ(form->PanelStack->currentWidget(), form->Panels[0]);
    EXPECT_EQ(form->DBGrid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Partner"));
    q().next();
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("2023"));
    // The years offered run to the next year.
    EXPECT_EQ(form->ComboBox1->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(form->ComboBox1->itemText(form->ComboBox1->count() - 1), QString::number(QDate::currentDate().year() + 1));
    // 2.2 always opens on its first page.
    form->PageControl22->setCurrentIndex(3);
    // The page was set to 3 beforehand, so that the 0 expected after the click is a real change.
    form->SectionButtons[5]->click();
    EXPECT_EQ(form->PageControl22->currentIndex(), 0);
    EXPECT_EQ(form->PageControl22->tabText(0), QStringLiteral("Fizikai"));
}

TEST_F(NaploStatisztika, YearSelectorEditsWithoutPosting)
{
    addRow(QStringLiteral("admin"), QDate(2023, 2, 1), QDate(2022, 1, 1), QDate(2022, 12, 31));
    open();
    // Calls the handler directly. It has to put the row into edit and set both ends of the period,
    // while the database still says 2022 until the post.
    form->ComboBox1Change(QStringLiteral("2015"));
    EXPECT_EQ(q().state(), db::State::Edit);
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_kezdes")).asDate(), QDate(2015, 1, 1));
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_befejezes")).asDate(), QDate(2015, 12, 31));
    EXPECT_EQ(stored(QStringLiteral("extract(year from datum_kezdes)::int")), 2022);
    // A typed text that is no year: a message, the period unchanged.
    script.clear();
    form->ComboBox1->setEditText(QStringLiteral("20x5"));
    // Return in the edit line submits the typed text. After the message the box must go back to
    // 2015, the year still in the dataset, and not keep "20x5".
    QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("20x5")));
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_kezdes")).asDate(), QDate(2015, 1, 1));
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("2015"));
    // A click in the grid while editing: the guard, the changes kept.
    script.clear();
    // A real click on a cell, because the guard has to stop the mouse in the grid. The row stays
    // in edit with 2015, and the post below can still store it.
    const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(0, 1));
    QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(messages(), QStringList{GuardText});
    EXPECT_EQ(q().state(), db::State::Edit);
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_kezdes")).asDate(), QDate(2015, 1, 1));
    form->SpeedButtonPost->click();
    EXPECT_EQ(stored(QStringLiteral("extract(year from datum_befejezes)::int")), 2015);
}

TEST_F(NaploStatisztika, InsertSetsTheDefaultsFromTheOwner)
{
    open();
    form->SpeedButtonInsert->click();
    EXPECT_EQ(q().state(), db::State::Insert);
    EXPECT_EQ(form->PanelStack->currentIndex(), form->SettingsPanel());
    EXPECT_EQ(q().fieldByName(QStringLiteral("naplo_statisztika_userkod")).asInteger(), user(QStringLiteral("admin")));
    const int year = QDate::currentDate().year();
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_lekerdezes")).asDate(), QDate::currentDate());
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_kezdes")).asDate(), QDate(year, 1, 1));
    EXPECT_EQ(q().fieldByName(QStringLiteral("datum_befejezes")).asDate(), QDate(year, 12, 31));
    EXPECT_EQ(form->ComboBox1->currentText(), QString::number(year));
    // The owner's seven texts in column order: '2', '1', '3', '', ' 4 ', '5', '0'. The empty one
    // becomes null, the spaces are ignored and '0' stays a real 0.
    const QVariant want[] = {2, 1, 3, QVariant(), 4, 5, 0};
    for (int i = 0; i < 7; ++i) {
        const db::Field& f = q().fieldByName(QStringLiteral("_1_%1_orvos").arg(i + 1));
        // Null is checked apart from the value, since the list holds both a null and a 0.
        EXPECT_EQ(f.isNull(), !want[i].isValid()) << i;
        if (want[i].isValid())
            EXPECT_EQ(f.asInteger(), want[i].toInt()) << i;
    }
    EXPECT_TRUE(q().fieldByName(QStringLiteral("filter_partner")).isNull());
    form->SpeedButtonPost->click();
    EXPECT_EQ(q().state(), db::State::Browse);
    EXPECT_EQ(value(QStringLiteral("select count(*) from naplo_statisztika")).toInt(), 1);
}

TEST_F(NaploStatisztika, OwnerStaffThatIsNoNumberStopsTheDefaults)
{
    conn().exec(QStringLiteral("update tulajdonos set alk_o_uszak = 'sok'"));
    // Closed so that its next opening reads the changed text.
    app.dm()->ZQueryTulajdonos.close();
    open();
    script.clear();
    form->SpeedButtonInsert->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("alk_o_uszak"))) << messages()[0].toStdString();
    // The staff numbers are filled in order and the filling stops at the third, 'sok'. The second,
    // 1, is already in; the third and the fifth stay null although ' 4 ' would be a good number.
    // The new row itself is kept in insert.
    EXPECT_EQ(q().state(), db::State::Insert);
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_2_orvos")).asInteger(), 1);
    EXPECT_TRUE(q().fieldByName(QStringLiteral("_1_3_orvos")).isNull());
    EXPECT_TRUE(q().fieldByName(QStringLiteral("_1_5_orvos")).isNull());
}

TEST_F(NaploStatisztika, HandCorrectionOfTheStaffNumbers)
{
    addRow(QStringLiteral("admin"), QDate(2023, 2, 1), QDate(2022, 1, 1), QDate(2022, 12, 31));
    open();
    // Asserted before a label is taken by its index.
    ASSERT_EQ(form->StaffLabels.size(), 7);
    core::TDBInfoLabel* l13 = form->StaffLabels[2];
    EXPECT_EQ(l13->dataField(), QStringLiteral("_1_3_orvos"));
    EXPECT_EQ(l13->color(), TFormNaplo_Statisztika::StaffColor);
    QTest::mouseMove(l13, l13->rect().center());
    // Enter and leave are sent to the label as events, so the result does not hang on where the
    // pointer of the test machine is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(l13, &enter);
    EXPECT_EQ(form->CurrentLabel, l13);
    EXPECT_EQ(l13->color(), TFormNaplo_Statisztika::HoverColor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l13, &leave);
    // Leaving resets the colour but not CurrentLabel: the menu entry triggered below still has to
    // know which number it changes.
    EXPECT_EQ(l13->color(), TFormNaplo_Statisztika::StaffColor);

    // The menu: "0" ... "10" and "Bevitel".
    QStringList items;
    for (QAction* a : form->PopupMenu1->actions())
        items << a->text().remove(QLatin1Char('&'));
    // Eleven numbers from 0 to 10 and the entry for typing. The position of a number in the menu
    // equals its value, so actions()[7] is "7" and "Bevitel" is actions()[11].
    EXPECT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), QStringLiteral("0"));
    EXPECT_EQ(items.last(), QStringLiteral("Bevitel"));

    // "7" then Esc: the stored value stays.
    form->PopupMenu1->actions()[7]->trigger();
    EXPECT_EQ(q().state(), db::State::Edit);
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_3_orvos")).asInteger(), 7);
    EXPECT_EQ(l13->displayText(), QStringLiteral("7"));
    // Esc in the grid drops the change (and, as in every list, closes the form).
    form->DBGrid->setFocus();
    QTest::keyClick(form->DBGrid, Qt::Key_Escape);
    // Read straight from the table, since the 7 was in the dataset alone and Esc has dropped it.
    EXPECT_EQ(value(QStringLiteral("select _1_3_orvos from naplo_statisztika")).toInt(), 3);
    EXPECT_FALSE(form->isVisible());
    open();
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_3_orvos")).asInteger(), 3);
    form->CurrentLabel = l13;

    // "Bevitel": any value through the editor, stored by the post.
    form->PopupMenu1->actions()[11]->trigger();
    EXPECT_TRUE(form->PanelBevitel->isVisible());
    EXPECT_EQ(form->DBEditBevitel->dataField(), QStringLiteral("_1_3_orvos"));
    form->DBEditBevitel->setFocus();
    form->DBEditBevitel->selectAll();
    QTest::keyClicks(form->DBEditBevitel, QStringLiteral("12"));
    // Closes the small editor and leaves the value in the dataset; the post after it writes the 12
    // to the database.
    form->SpeedButton24->click();
    EXPECT_FALSE(form->PanelBevitel->isVisible());
    form->SpeedButtonPost->click();
    EXPECT_EQ(stored(QStringLiteral("_1_3_orvos")), 12);
    // A value that is no whole number: a message, the value unchanged.
    form->PopupMenu1->actions()[11]->trigger();
    form->DBEditBevitel->setFocus();
    form->DBEditBevitel->selectAll();
    QTest::keyClicks(form->DBEditBevitel, QStringLiteral("sok"));
    script.clear();
    // Moving the focus away makes the editor hand over its text. 'sok' is refused with one message
    // and the field goes on holding 12.
    form->DBGrid->setFocus();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_NE(q().fieldByName(QStringLiteral("_1_3_orvos")).asString(), QStringLiteral("sok"));
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_3_orvos")).asInteger(), 12);
}

TEST_F(NaploStatisztika, ComputationOnAnEmptyListMakesTheYearsRow)
{
    // One visit of this year with m_zaj set, for an employee of the second employer. It is the
    // source of the 1 expected in _2_2_mf_1.
    conn().executeScript(QStringLiteral(
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, datum_kelt, m_zaj) "
        "values (2, 2, 2, current_date, true);"));
    open();
    ASSERT_TRUE(q().isEmpty());
    script.clear();
    // There is no row to compute into, so the button has to make one for the current year, fill it
    // and post it without a question.
    form->Button1->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(q().state(), db::State::Browse);
    ASSERT_EQ(value(QStringLiteral("select count(*) from naplo_statisztika")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("extract(year from datum_kezdes)::int")), QDate::currentDate().year());
    // One employer in each of the two size categories and three employees together, so the
    // computation covers both employers when no filter is set.
    EXPECT_EQ(stored(QStringLiteral("_1_8_kis")), 1);
    EXPECT_EQ(stored(QStringLiteral("_1_8_kozep")), 1);
    EXPECT_EQ(stored(QStringLiteral("_1_8_osszdolg")), 3);
    EXPECT_EQ(stored(QStringLiteral("_2_2_mf_1")), 1);
    EXPECT_EQ(stored(QStringLiteral("_1_3_orvos")), 3);   // hand-set columns keep their value
    EXPECT_EQ(form->PanelStack->currentIndex(), 0);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(NaploStatisztika, FilterKeepsTheChosenEmployerOfTwoWithOneName)
{
    addRow(QStringLiteral("admin"), QDate(2024, 2, 1), QDate(2024, 1, 1), QDate(2024, 12, 31));
    open();
    form->SpeedButtonClick(form->SettingsPanel());
    // The employer list stays hidden until the filter box is ticked.
    EXPECT_FALSE(form->ComboBoxPartner->isVisible());
    form->DBCheckBox1->click();
    EXPECT_TRUE(form->ComboBoxPartner->isVisible());
    QStringList entries;
    for (int i = 0; i < form->ComboBoxPartner->count(); ++i)
        entries << form->ComboBoxPartner->itemText(i);
    // The town is what tells the two equal names apart. The order matters too, as PartnerChosen
    // takes the index in this list: index 1 is the one in Pécs, key 2.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Azonos Kft. (Szeged)"), QStringLiteral("Azonos Kft. (Pécs)")}));
    form->PartnerChosen(1);
    EXPECT_EQ(q().fieldByName(QStringLiteral("partner_kod")).asInteger(), 2);
    EXPECT_EQ(q().fieldByName(QStringLiteral("partner_nev")).asString(), QStringLiteral("Azonos Kft."));
    script.clear();
    form->Button1->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("partner_kod")), 2);
    // The figures of the second employer alone: its size category has 1 and the other 0, its two
    // employees are in group B, and the employee of group A belongs to the first employer.
    EXPECT_EQ(stored(QStringLiteral("_1_8_kozep")), 1);
    EXPECT_EQ(stored(QStringLiteral("_1_8_kis")), 0);
    EXPECT_EQ(stored(QStringLiteral("_1_9_ob")), 2);
    EXPECT_EQ(stored(QStringLiteral("_1_9_oa")), 0);
    // After the computation the box must still stand on the second of the two. A search by name
    // would land on the first.
    EXPECT_EQ(form->ComboBoxPartner->currentIndex(), 1);
}

TEST_F(NaploStatisztika, RefusedPeriodAndDatabaseErrorLeaveTheRowInEdit)
{
    // The period ends before it starts, so the computation has to refuse it.
    addRow(QStringLiteral("admin"), QDate(2024, 2, 1), QDate(2024, 12, 1), QDate(2024, 1, 31));
    // A mark that no computation here would give, so that a partly written result shows up.
    conn().exec(QStringLiteral("update naplo_statisztika set _1_8_kis = 42"));
    open();
    script.clear();
    form->Button1->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A lekérdezés kezdete nem lehet későbbi a végénél!")});
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_8_kis")).asInteger(), 42);
    q().cancel();

    // Gives the row a valid period, January 1 to December 31, so that the button gets past the
    // check and reaches the queries.
    form->ComboBox1Change(QStringLiteral("2024"));
    // Takes away a column the computation reads, which makes the database itself report an error.
    conn().executeScript(QStringLiteral("alter table dolgozo_ellatas rename column hevenyr to hevenyr_x;"));
    script.clear();
    form->Button1->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("hevenyr"))) << messages()[0].toStdString();
    // The row stays in edit with its old figures, and 42 is checked in the dataset and in the
    // table.
    EXPECT_EQ(q().state(), db::State::Edit);
    EXPECT_EQ(q().fieldByName(QStringLiteral("_1_8_kis")).asInteger(), 42);
    EXPECT_EQ(stored(QStringLiteral("_1_8_kis")), 42);
    conn().executeScript(QStringLiteral("alter table dolgozo_ellatas rename column hevenyr_x to hevenyr;"));
}

TEST_F(NaploStatisztika, PrintoutOfFilteredAndUnfilteredRows)
{
    addRow(QStringLiteral("admin"), QDate(2023, 2, 1), QDate(2022, 1, 1), QDate(2022, 12, 31));
    // Without a where clause, as there is one row so far. The row added after it stays unfiltered
    // and serves as the counterpart.
    conn().exec(QStringLiteral("update naplo_statisztika set filter_partner = true, partner_kod = 2, partner_nev = 'Azonos Kft.',"
                               " _2_2_mk_29 = 17, _3_3_v_egyeb = 9"));
    addRow(QStringLiteral("admin"), QDate(2024, 2, 1), QDate(2023, 1, 1), QDate(2023, 12, 31));
    open();
    const QString today = QLocale(QLocale::Hungarian).toString(QDate::currentDate(), QLocale::ShortFormat);
    {
        const report::Document doc = form->PrepareDocument();
        // Four pages are asserted first because the pages are then taken by index.
        ASSERT_EQ(doc.pageCount(), 4);
        const report::Page& first = doc.pages[0];
        EXPECT_NE(first.find(QStringLiteral("Statisztika")), nullptr);
        EXPECT_NE(first.find(QStringLiteral("Azonos Kft.")), nullptr);
        // The printed day is the current one, not the 2023-02-01 stored in the row.
        EXPECT_NE(first.find(QStringLiteral("Lekérdezés napja: ") + today), nullptr);
        EXPECT_NE(first.find(QStringLiteral("Készült a Oremtalu - Hálózatos verziójával")), nullptr);
        EXPECT_NE(first.find(QStringLiteral("M - Szakmai, tudományos, műszaki tevékenység")), nullptr);
        // 2.2.2 in two columns: the 29th agent right of the first.
        const report::Page& second = doc.pages[1];
        const report::Item* a1 = second.find(QStringLiteral("2.2.2.1. Arzén"));
        const report::Item* a29 = second.find(QStringLiteral("2.2.2.29. Növényvédőszer"));
        // find gives null for a missing text, and the positions below need both items.
        ASSERT_TRUE(a1 && a29);
        EXPECT_GT(a29->rect.left(), a1->rect.left() + 50);
        EXPECT_NE(doc.pages[2].find(QStringLiteral("4.1.1. Előzetes")), nullptr);
        EXPECT_NE(doc.pages[3].find(QStringLiteral("3.6.3. Egyéb")), nullptr);
        // Looks for the texts once more in the finished PDF, where accented letters have to
        // survive as well. The 17 is the value stored for agent 29.
        const QString text = examtest::pdfText(doc);
        for (const QString& t : {QStringLiteral("Azonos Kft."), QStringLiteral("Lekérdezés napja:"),
                                 QStringLiteral("2.2.2.29. Növényvédőszer"), QStringLiteral("17"),
                                 QStringLiteral("3.6.3. Egyéb"), QStringLiteral("Hálózatos verziójával")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
    }
    q().next();
    {
        const report::Document doc = form->PrepareDocument();
        // The same form on the unfiltered row: the employer's name must not remain from the
        // printout before.
        EXPECT_EQ(doc.pages[0].find(QStringLiteral("Azonos Kft.")), nullptr);
        EXPECT_NE(doc.pages[0].find(QStringLiteral("Lekérdezés napja: ") + today), nullptr);
    }
    // F5: through the preview, at once.
    examtest::RecordingPreview preview;
    script.clear();
    // The key is handled in the grid, so it needs the focus. The recorder was created before the
    // key press and takes the place of the preview window.
    form->DBGrid->setFocus();
    QTest::keyClick(form->DBGrid, Qt::Key_F5);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown[0]->pageCount(), 4);
}

} // namespace
