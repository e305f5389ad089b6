/*
 * Tests the employee's medical history forms against a real database connection: inserting,
 * posting and deleting rows, the pickers that fill them and the reports built from them. A test
 * opens a form by its registered name for the employee "Kiss Anna", drives it through its public
 * controls or methods, then compares the current row, the stored row and the items of the report
 * document. Modal dialogs are played by callbacks, so a test must set pick, onOtherModal or a
 * scripted answer before the call that opens the dialog. The current date comes from the form's
 * Today function, which keeps date defaults predictable.
 */
#include "basedata/dolgozo_csalad.h"
#include "basedata/dolgozo_ellatas.h"
#include "basedata/medical_history.h"
#include "basedata/oklevel.h"
#include "basedata/treepicker.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "exam_fixture.h"
#include "examinations/dolgozo_kepernyo.h"
#include "examinations/dolgozo_tanfolyam.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QCheckBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using basedata::TFormAnamnezis;

// The texts of a document's items whose element is named `name`.
QStringList named(const report::Document& doc, const QString& name)
{
    // Texts come back in page order, then item order. An item with empty text is kept, so a label
    // printed blank gives a list of one empty string, while a missing label gives an empty list;
    // the tests on blank headers depend on that difference.
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::Item& it : p.items)
            if (it.name == name && it.kind == report::ItemKind::Text)
                out << it.text;
    return out;
}

// Unlike named(), this takes items of whatever name and kind and drops the empty texts, so it
// suits a check that fixed wording appears somewhere, not a check that a label is blank.
QStringList allTexts(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::Item& it : p.items)
            if (!it.text.isEmpty())
                out << it.text;
    return out;
}

// Adds short forms of the record commands to the examination fixture. The calls go through the
// base form type, so one test body can drive forms of different classes.
class MedicalHistory : public examtest::ExamTest {
protected:
    // Without a template argument the form comes back as the common base class, which is enough
    // for the shared record protocol; name the concrete class to reach its own controls.
    template <class Form = TFormAnamnezis>
    Form* open(const char* name, QDate today = QDate(2026, 3, 10))
    {
        return openForm<Form>(name, today);
    }
    void insert(TFormAnamnezis* f) { core::Guarded([f] { f->InsertRecord(); }); }
    void post(TFormAnamnezis* f) { core::Guarded([f] { f->PostRecord(); }); }
    // The table name is spliced into the statement because SQL takes no parameter in place of an
    // identifier; pass only literal names from the tests.
    qint64 count(const QString& table)
    {
        return conn().scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    }
    // Call this once per test: it adds visit K-1 and then sets the flag on the whole visit table,
    // not on that visit alone. With false the employee still has a visit, only one that is not
    // marked as screen work.
    void markScreenWork(bool on)
    {
        addVisit(QStringLiteral("K-1"), QStringLiteral("2025-01-10"), QStringLiteral("Időszakos"));
        conn().exec(QStringLiteral("update dolgozo_alap set i_kepernyos = $1"), {on});
    }
};

// The record protocol every member shares, and the employee header and one
// detail value on each report that has them.
TEST_F(MedicalHistory, EveryFormInsertsPostsRefreshesAndDeletes)
{
    // The maiden name is given here because the QRLabelLeanykori check below needs a value to
    // find.
    conn().exec(QStringLiteral("update dolgozo set leanykorinev = 'Nagy Anna', anyn = 'Tóth Mária' where dolgozo_kod = $1"),
                {anna});
    // To cover another form, add a row here. The column must accept the text "5", and with header
    // set it must also be the name of the report item that prints it.
    const struct {
        const char* form;
        const char* table;
        const char* column;   // typed before the post, and looked for on the report
        bool header;          // the report has the employee header
    } cases[] = {
        {"TFormDolgozok_Mutet", "dolgozo_mutet", "nev", true},
        {"TFormDolgozo_Allergia", "dolgozo_allergia", "nev", true},
        {"TFormDolgozo_Spirometria", "dolgozo_spirometria", "fev_n", true},
        {"TFormDolgozo_Audio", "dolgozo_audio", "b4", true},
        {"TFormDolgozo_Gyogyszer", "dolgozo_gyogyszer", "tipus", true},
        {"TFormDolgozo_Panasz", "dolgozo_panasz", "panasz", true},
        {"TFormDolgozo_Csalad", "dolgozo_csalad", "apa_egyeb", true},
        {"TFormDolgozo_Ellatas", "dolgozo_ellatas", "g_egyebszov", true},
        {"TFormDolgozo_Tanfolyam", "dolgozo_tanfolyam", "ido", false},
        {"TFormDolgozo_Kepernyo", "dolgozo_kepernyo", "latas_szem", false},
    };
    examtest::RecordingPreview preview;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Key columns are named after their table, so the checks build them from this prefix:
        // dolgozo_mutet gives dolgozo_mutet_dkod for the employee and dolgozo_mutet_kod for the
        // row's own key.
        const QString t = QLatin1String(c.table);
        auto* f = open(c.form);
        ASSERT_TRUE(f->ZQueryList.isActive());
        EXPECT_TRUE(f->ZQueryList.isEmpty());
        insert(f);
        ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);
        EXPECT_EQ(f->field(t + QStringLiteral("_dkod")).asInteger(), anna);
        EXPECT_EQ(f->field(t + QStringLiteral("_pkod")).asInteger(), 1);
        EXPECT_EQ(f->field(t + QStringLiteral("_tkod")).asInteger(), 1);
        EXPECT_TRUE(f->field(QStringLiteral("datum_kelt")).asDate().isValid());
        // Flags must start as true or false, not null, straight after the insert. Looping over the
        // field types covers tables with different columns, and the field name is printed because
        // the loop index alone would not identify the culprit.
        for (int i = 0; i < f->ZQueryList.fieldCount(); ++i)
            if (f->ZQueryList.field(i).type() == db::FieldType::Bool)
                EXPECT_FALSE(f->ZQueryList.field(i).isNull()) << f->ZQueryList.field(i).name().toStdString();
        const QString value = QStringLiteral("5");
        f->field(QLatin1String(c.column)).setValue(value);
        post(f);
        ASSERT_EQ(f->ZQueryList.state(), db::State::Browse);
        ASSERT_EQ(count(t), 1);
        // Both %1 marks take the table name, as in "select dolgozo_mutet_kod from dolgozo_mutet".
        // The conditions match only a row stamped with user, date and group, so finding a key also
        // proves that the post filled those columns.
        const QVariant key = conn().scalar(QStringLiteral("select %1_kod from %1 where c_userid is not null and c_date is not null "
                                                          "and group_name = 'rendelo'")
                                               .arg(t));
        ASSERT_TRUE(key.isValid());
        EXPECT_EQ(f->field(t + QStringLiteral("_kod")).asInteger(), key.toLongLong());   // the list stands on the new row

        report::Document doc = f->PrepareReport();
        ASSERT_FALSE(doc.pages.empty());
        // Comparing with a list of one also proves that the label occurs exactly once in the
        // document, so a header repeated on a second page would fail here.
        if (c.header) {
            EXPECT_EQ(named(doc, QStringLiteral("QRLabelNev")), QStringList{QStringLiteral("Kiss Anna")});
            EXPECT_EQ(named(doc, QStringLiteral("QRLabelLeanykori")), QStringList{QStringLiteral("Nagy Anna")});
            EXPECT_EQ(named(doc, QStringLiteral("QRLabelTaj")), QStringList{QStringLiteral("111222333")});
            EXPECT_EQ(named(doc, QStringLiteral("QRLabelSzulIdo")), QStringList{core::DateToText(QDate(1980, 6, 15))});
            EXPECT_EQ(named(doc, QLatin1String(c.column)), QStringList{value});
        }

        // The answer must be queued before the delete, which asks for confirmation while it runs.
        script.answerNext(ui::Dialogs::Yes);
        core::Guarded([f] { f->DeleteRecord(); });
        EXPECT_EQ(count(t), 0);
        EXPECT_TRUE(f->ZQueryList.isEmpty());
        f->close();
    }
}

// A missing birth date or insurance number must leave its label in place with empty text: the
// expected value is a list holding one empty string, not an empty list. The name is checked too,
// to show that the rest of the header is still filled.
TEST_F(MedicalHistory, HeaderOfAnEmployeeWithoutBirthDataStaysBlank)
{
    conn().exec(QStringLiteral("update dolgozo set datum_szuletes = null, taj = null where dolgozo_kod = $1"), {anna});
    auto* f = open("TFormDolgozo_Allergia");
    report::Document doc = f->PrepareReport();   // an empty list still lays out its header
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelSzulIdo")), QStringList{QString()});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelTaj")), QStringList{QString()});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelNev")), QStringList{QStringLiteral("Kiss Anna")});
}

// --- BNO picker -----------------------------------------------------------------------------

class BnoPick : public MedicalHistory {
protected:
    // Plays the BNO picker: chooses the node whose text begins with `code`.
    void choose(const QString& code)
    {
        // The fixture calls this for a modal dialog that is not the data selection form. The code
        // is captured by value because the function runs long after choose() has returned. An
        // unexpected dialog gets 0.
        onOtherModal = [code](QDialog* d) {
            auto* picker = qobject_cast<basedata::TFormTreePicker*>(d);
            if (!picker)
                return 0;
            // Only the first word of the node text is compared, and as a whole, so "J45" finds the
            // three-character node itself and not "J450" below it.
            for (QTreeWidgetItemIterator it(picker->TreeView1); *it; ++it)
                if ((*it)->text(0).section(QLatin1Char(' '), 0, 0) == code) {
                    picker->TreeView1->setCurrentItem(*it);
                    break;
                }
            // Choose() closes the picker only when the code is accepted. If it is still visible it
            // has to be closed here, or the modal call would never return to the form.
            picker->Choose();
            if (picker->isVisible())
                picker->close();   // not a choosable code: the user leaves
            return picker->SelectResult;
        };
    }
};

// Follows one row through three picks: J450 on an empty list starts an insert, J451 on the posted
// row switches it to edit, and J45 is refused and leaves the row browsing with J451. The posts in
// between matter, since each pick is meant to start from the browse state.
TEST_F(BnoPick, ChoiceFillsTheBrowsingRowOrStartsOneOnAnEmptyList)
{
    auto* f = open<basedata::TFormDolgozok_Mutet>("TFormDolgozok_Mutet");
    choose(QStringLiteral("J450"));
    f->NyilvSpeedButtonClick();
    ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);   // an empty list: a new row with its defaults
    EXPECT_EQ(f->field(QStringLiteral("who")).asString(), QStringLiteral("J450"));
    // The name is compared without surrounding blanks, so padding in the code table does not
    // matter here.
    EXPECT_EQ(f->field(QStringLiteral("nev")).asString().trimmed(), QStringLiteral("Túlnyomóan allergiás asthma"));
    EXPECT_EQ(f->field(QStringLiteral("dolgozo_mutet_dkod")).asInteger(), anna);
    post(f);
    ASSERT_EQ(count(QStringLiteral("dolgozo_mutet")), 1);

    choose(QStringLiteral("J451"));
    f->NyilvSpeedButtonClick();
    EXPECT_EQ(f->ZQueryList.state(), db::State::Edit);   // the browsing row, kept in edit until F2
    EXPECT_EQ(f->field(QStringLiteral("who")).asString(), QStringLiteral("J451"));
    post(f);
    EXPECT_EQ(conn().scalar(QStringLiteral("select who from dolgozo_mutet")).toString(), QStringLiteral("J451"));

    // A three-character code is no choice: nothing changes.
    choose(QStringLiteral("J45"));
    f->NyilvSpeedButtonClick();
    EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);
    EXPECT_EQ(f->field(QStringLiteral("who")).asString(), QStringLiteral("J451"));
}

// The refusal must come before the insert starts: a picker left without a choosable code may not
// leave a half-begun row on the empty list.
TEST_F(BnoPick, WrongLengthOnAnEmptyListStartsNoRow)
{
    auto* f = open<basedata::TFormDolgozok_Mutet>("TFormDolgozok_Mutet");
    choose(QStringLiteral("J45"));
    f->NyilvSpeedButtonClick();
    EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);
    EXPECT_TRUE(f->ZQueryList.isEmpty());
}

// --- town look-up -----------------------------------------------------------------------------

TEST_F(MedicalHistory, TownLookUpTakesTheListedTownOrKeepsTheTypedPlace)
{
    auto* f = open<basedata::TFormDolgozo_Csalad>("TFormDolgozo_Csalad");
    // Qt gives keyboard focus only to widgets of the active window, so without this the setFocus()
    // calls below might not take effect when the test runs.
    QApplication::setActiveWindow(f);
    insert(f);
    ASSERT_TRUE(f->ZQueryList.isEditing());
    EXPECT_EQ(f->field(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));   // the user's default
    f->DBEditKeltHely->setFocus();
    // The insert has already filled in the user's town. Without clearing it, "bud" would be typed
    // into "Szeged" and match no town.
    f->DBEditKeltHely->clear();
    QTest::keyClicks(f->DBEditKeltHely, QStringLiteral("bud"));
    EXPECT_TRUE(f->TownList->isShown());
    // Return takes the offered town in its stored spelling, so the typed "bud" becomes "Budapest",
    // and it closes the list.
    QTest::keyClick(f->DBEditKeltHely, Qt::Key_Return);
    EXPECT_EQ(f->field(QStringLiteral("kelthely")).asString(), QStringLiteral("Budapest"));
    EXPECT_FALSE(f->TownList->isShown());

    // An unknown place left with Tab stays as typed.
    f->DBEditKeltHely->setFocus();
    // Selecting the text first makes the typing replace "Budapest" instead of adding to it.
    f->DBEditKeltHely->selectAll();
    QTest::keyClicks(f->DBEditKeltHely, QStringLiteral("Kisfalu"));
    QTest::keyClick(f->DBEditKeltHely, Qt::Key_Tab);
    post(f);
    EXPECT_EQ(conn().scalar(QStringLiteral("select kelthely from dolgozo_csalad")).toString(), QStringLiteral("Kisfalu"));
}

// The fixture switches the default place on, so both ways of not having it are set here. A null
// setting must count as off, just like false.
TEST_F(MedicalHistory, FamilyDefaultPlaceOnlyWhenTheUserAsksForIt)
{
    for (const char* setting : {"false", "null"}) {
        conn().executeScript(QStringLiteral("update zelvo_user set kelthely_van = %1").arg(QLatin1String(setting)));
        auto* f = open<basedata::TFormDolgozo_Csalad>("TFormDolgozo_Csalad");
        insert(f);
        EXPECT_TRUE(f->field(QStringLiteral("kelthely")).isNull()) << setting;
        // The unposted row is cancelled before closing, so the second pass starts again from a
        // form that is not in insert state.
        core::Guarded([f] { f->CancelRecord(); });
        f->close();
    }
}

// --- the family declaration --------------------------------------------------------------------

TEST_F(MedicalHistory, FamilyDeclarationPrintsTheSelectedRowWithAllFlags)
{
    examtest::RecordingPreview preview;
    auto* f = open<basedata::TFormDolgozo_Csalad>("TFormDolgozo_Csalad");
    // Two statements; the older one is selected and printed.
    for (const char* date : {"2025-01-02", "2026-02-03"})
        conn().exec(QStringLiteral("insert into dolgozo_csalad (dolgozo_csalad_pkod, dolgozo_csalad_tkod, dolgozo_csalad_dkod, "
                                   "datum_kelt, kelthely, apa_sziv, anya_daganat, teso_psziho, hbv, vercsoport, dohanyzas, "
                                   "apa_egyeb) values (1, 1, $1, $2::date, 'Pécs', true, true, true, true, 'A+ ', "
                                   "'leszokott', 'köszvény')"),
                    {anna, QString::fromLatin1(date)});
    // The rows were written by direct SQL after the form had opened, so its list does not hold
    // them until it is refreshed.
    f->RefreshList(true);
    f->ZQueryList.first();
    report::Document doc = f->PrepareReport();
    ASSERT_EQ(doc.pages.size(), 1u);
    // Despite its name, the second list collects the frame of each named box, ticked or not,
    // because a cross is a separate item beside its frame. The 21 expected below is therefore the
    // number of all flags on the sheet, including the four ticked ones.
    QStringList ticked, clear;
    // Each box is a named frame; a true flag adds a cross.
    for (const report::Item& it : doc.pages[0].items) {
        if (it.kind == report::ItemKind::Cross)
            ticked << it.name;
        else if (it.kind == report::ItemKind::Rect && !it.name.isEmpty())
            clear << it.name;
    }
    // Crosses come in the order they are laid out; sorting makes the comparison independent of the
    // layout.
    ticked.sort();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("anya_daganat"), QStringLiteral("apa_sziv"), QStringLiteral("hbv"),
                                   QStringLiteral("teso_psziho")}));
    EXPECT_EQ(clear.size(), 21);
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelKelt")), QStringList{QStringLiteral("Pécs, 2025. 01. 02.")});
    // The trailing blank is part of the value: "A+ " has three characters, and trimming it
    // anywhere between the table and the report would fail here.
    EXPECT_EQ(named(doc, QStringLiteral("vercsoport")), QStringList{QStringLiteral("A+ ")});
    EXPECT_EQ(named(doc, QStringLiteral("apa_egyeb")), QStringList{QStringLiteral("köszvény")});
    const QStringList texts = allTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("Nyilatkozat")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A vizsgált aláírása")));

    // The stored blood group keeps its blank.
    EXPECT_EQ(conn().scalar(QStringLiteral("select vercsoport from dolgozo_csalad limit 1")).toString(), QStringLiteral("A+ "));
}

// With no row to show, a switch to another page is turned back to page 0. Once a row is posted,
// the same call stays on page 3.
TEST_F(MedicalHistory, FamilyPagesStayOnTheFirstWhileTheListIsEmpty)
{
    auto* f = open<basedata::TFormDolgozo_Csalad>("TFormDolgozo_Csalad");
    ASSERT_EQ(f->PageControl->count(), 9);
    f->PageControl->setCurrentIndex(3);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    insert(f);
    post(f);
    f->PageControl->setCurrentIndex(3);
    EXPECT_EQ(f->PageControl->currentIndex(), 3);
}

// --- spirometry table --------------------------------------------------------------------------

TEST_F(MedicalHistory, SpirometryTablePutsEachValueUnderItsHeading)
{
    auto* f = open("TFormDolgozo_Spirometria");
    insert(f);
    const auto& rows = basedata::MeasureGrid::Spirometry().rows;
    // Gives each cell a text that tells its place: row number, then n for the first field or k for
    // the second. Row 1 gets "1n" and "1k", so a swapped column or shifted row shows up in the
    // report as a wrong text.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            f->field(rows[r].fields[c]).setValue(QStringLiteral("%1%2").arg(r).arg(c ? QStringLiteral("k") : QStringLiteral("n")));
    post(f);
    report::Document doc = f->PrepareReport();
    ASSERT_FALSE(doc.pages.empty());
    const report::Page& page = doc.pages[0];
    auto itemOf = [&page](const QString& name) -> const report::Item* {
        for (const report::Item& it : page.items)
            if (it.name == name)
                return &it;
        return nullptr;
    };
    // The column headings are looked up by their printed text, whereas values and row headings are
    // found by item name. Both helpers return the first match on the first page, or null.
    auto find = [&page](const QString& text) -> const report::Item* {
        for (const report::Item& it : page.items)
            if (it.text == text)
                return &it;
        return nullptr;
    };
    const report::Item* normal = find(QStringLiteral("Normál"));
    const report::Item* koros = find(QStringLiteral("Kóros"));
    ASSERT_TRUE(normal && koros);
    // Checks the position as well as the text: a value must share its vertical centre with its row
    // heading and its horizontal centre with its column heading. The small tolerance only absorbs
    // floating point rounding.
    for (int r = 0; r < rows.size(); ++r) {
        const report::Item* heading = itemOf(QStringLiteral("Row%1").arg(r));
        const report::Item* n = itemOf(rows[r].fields[0]);
        const report::Item* k = itemOf(rows[r].fields[1]);
        ASSERT_TRUE(heading && n && k) << r;
        EXPECT_EQ(heading->text, rows[r].reportHeading);
        EXPECT_EQ(n->text, QStringLiteral("%1n").arg(r));
        EXPECT_EQ(k->text, QStringLiteral("%1k").arg(r));
        EXPECT_NEAR(n->rect.center().y(), heading->rect.center().y(), 0.01);
        EXPECT_NEAR(n->rect.center().x(), normal->rect.center().x(), 0.01);
        EXPECT_NEAR(k->rect.center().x(), koros->rect.center().x(), 0.01);
    }
    // The loop takes its expected headings and field names from the same grid definition, so it
    // could not notice a reordered grid. These literals pin row 1 to FEV1 and fev_n.
    EXPECT_EQ(itemOf(QStringLiteral("Row1"))->text, QStringLiteral("FEV1"));
    EXPECT_EQ(itemOf(QStringLiteral("fev_n"))->text, QStringLiteral("1n"));

    // The PDF reads back with the table's headings and values.
    const QString pdf = examtest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Spirometria")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("FEV 1%")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("5k")));
}

// --- care ------------------------------------------------------------------------------------

class Care : public MedicalHistory {
protected:
    basedata::TFormDolgozo_Ellatas* openCare() { return open<basedata::TFormDolgozo_Ellatas>("TFormDolgozo_Ellatas"); }
};

// The employee has a visit, but not of the urgent kind, so there is nothing to pick from. The
// insert must go on without a dialog and give an unlinked row dated today.
TEST_F(Care, NoUrgentEntryOffersNoPicker)
{
    addVisit(QStringLiteral("E-1"), QStringLiteral("2025-05-05"), QStringLiteral("Előzetes munkaköri"));
    auto* f = openCare();
    insert(f);
    EXPECT_EQ(pickerShown, 0);
    ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);
    EXPECT_TRUE(f->field(QStringLiteral("naploszam")).isNull());
    EXPECT_EQ(f->field(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
    post(f);
    EXPECT_EQ(count(QStringLiteral("dolgozo_ellatas")), 1);
}

// Leaving the picker does not cancel the insert. The row stays open without a visit key and no
// message appears, and the post then stores that key as null.
TEST_F(Care, CancelledPickerLeavesAnUnlinkedRow)
{
    addVisit(QStringLiteral("S-1"), QStringLiteral("2025-05-05"), QStringLiteral("Sürgős ellátás"));
    auto* f = openCare();
    pick.clear();   // "Mégsem"
    insert(f);
    EXPECT_EQ(pickerShown, 1);
    ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);
    EXPECT_TRUE(f->field(QStringLiteral("dolgozo_ellatas_akod")).isNull());
    EXPECT_TRUE(messages().isEmpty());
    post(f);
    EXPECT_TRUE(conn().scalar(QStringLiteral("select dolgozo_ellatas_akod from dolgozo_ellatas")).isNull());
    // Both look-up queries must be closed again by now, even though the picker was left without a
    // choice.
    EXPECT_FALSE(f->ZQueryDolgozo_Alap.isActive());
    EXPECT_FALSE(f->ZQuerySearch_Ellatas.isActive());
}

// Linking copies the journal number and the kind of the visit but not its date: the visit is from
// 2025-05-05, while the row is dated 2026-03-10, the form's today.
TEST_F(Care, LinkTakesTheEntryWithTodaysDateAndAUsedEntryIsRefused)
{
    addVisit(QStringLiteral("S-1"), QStringLiteral("2025-05-05"), QStringLiteral("Sürgős ellátás"));
    auto* f = openCare();
    pick = QStringLiteral("S-1");
    insert(f);
    ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);
    EXPECT_EQ(f->field(QStringLiteral("naploszam")).asString(), QStringLiteral("S-1"));
    EXPECT_EQ(f->field(QStringLiteral("tipus")).asString(), QStringLiteral("Sürgős ellátás"));
    EXPECT_FALSE(f->field(QStringLiteral("dolgozo_ellatas_akod")).isNull());
    EXPECT_EQ(f->field(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));   // today, not the visit's
    post(f);
    ASSERT_EQ(count(QStringLiteral("dolgozo_ellatas")), 1);

    // pick still holds S-1, so the second insert chooses the entry that is already linked. It must
    // end with the message and back in browse state, with nothing added to the table or the list.
    insert(f);
    EXPECT_EQ(messages().last(), QStringLiteral("Ilyen naplószámmal már létezik vizsgálat!"));
    EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);
    EXPECT_EQ(count(QStringLiteral("dolgozo_ellatas")), 1);
    EXPECT_EQ(f->ZQueryList.recordCount(), 1);
}

TEST_F(Care, AllRowsOrTheSelectedOne)
{
    examtest::RecordingPreview preview;
    for (const char* n : {"N-1", "N-2", "N-3"})
        conn().exec(QStringLiteral("insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, "
                                   "naploszam, datum_kelt, baleset) values (1, 1, $1, $2, '2025-01-01', true)"),
                    {anna, QString::fromLatin1(n)});
    auto* f = openCare();
    // Record numbers start at 1, so 2 selects N-2. A middle row is used so that printing the first
    // or the last one by mistake would be noticed.
    f->ZQueryList.setRecNo(2);
    // The print button shows the panel; F5 prints at once with its settings.
    f->SpeedButtonPrint->click();
    EXPECT_TRUE(f->PanelPrinterCenter->isVisible());
    f->PanelPrinterCenter->hide();
    QTest::keyClick(f, Qt::Key_F5);
    // Exactly one document proves that the print button alone only opened the panel and that F5
    // printed without it.
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(named(*preview.shown.back(), QStringLiteral("naploszam")), QStringList{QStringLiteral("N-2")});
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());

    // The check box widens the print from the selected row to the whole list. The selection still
    // stands on N-2, so the three numbers expected below can only come from this setting.
    f->CheckBox1->setChecked(true);
    f->SpeedButtonPrint->click();
    f->PanelPrinterCenter->SpeedButtonStart->click();
    ASSERT_EQ(preview.shown.size(), 2u);
    EXPECT_EQ(named(*preview.shown.back(), QStringLiteral("naploszam")),
              (QStringList{QStringLiteral("N-1"), QStringLiteral("N-2"), QStringLiteral("N-3")}));
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    int ticked = 0;
    // The comparison adds 1 for each cross. Three rows with only baleset set must give 3, so a
    // flag left unset may not print a cross.
    for (const report::Page& p : preview.shown.back()->pages)
        for (const report::Item& it : p.items)
            ticked += it.kind == report::ItemKind::Cross;
    EXPECT_EQ(ticked, 3);   // baleset on each row
}

// The rows are written by direct SQL, past the form's own duplicate check, so the refusal has to
// come from the database.
TEST_F(Care, TheDatabaseRefusesASecondRowForOneEntry)
{
    addVisit(QStringLiteral("S-1"), QStringLiteral("2025-05-05"), QStringLiteral("Sürgős ellátás"));
    // The select takes the key of the one visit added above, so both runs carry the same visit
    // key. Without that visit the select would be empty, and the second run would insert nothing
    // and not throw.
    const QString insertRow = QStringLiteral(
        "insert into dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, dolgozo_ellatas_dkod, dolgozo_ellatas_akod) "
        "select 1, 1, $1, dolgozo_alap_kod from dolgozo_alap");
    conn().exec(insertRow, {anna});
    EXPECT_ANY_THROW(conn().exec(insertRow, {anna}));
}

// --- first aid ----------------------------------------------------------------------------------

TEST(FirstAidLines, HoursAndOrganiser)
{
    using C = basedata::TFirstAidCertificate;
    // The lines are built from plain strings, without form or database. Missing hours keep the
    // leading blank, so the sentence is printed with a gap where the number would stand.
    EXPECT_EQ(C::HoursLine(QStringLiteral("5")), QStringLiteral("5 órás alapfokú elméleti és gyakorlati"));
    EXPECT_EQ(C::HoursLine(QString()), QStringLiteral(" órás alapfokú elméleti és gyakorlati"));
    EXPECT_EQ(C::OrganiserLine(QStringLiteral("Páciensek")), QStringLiteral("a(z) Páciensek megbízásából szervezett"));
}

TEST_F(MedicalHistory, FirstAidCertificateOfTheSelectedCourse)
{
    examtest::RecordingPreview preview;
    // The empty string does two jobs: nullif stores it as null hours, and *ido is then zero, which
    // picks the older date. The course with 5 hours is dated 2026 and so comes first in the list.
    for (const char* ido : {"5", ""})
        conn().exec(QStringLiteral("insert into dolgozo_tanfolyam (dolgozo_tanfolyam_pkod, dolgozo_tanfolyam_tkod, "
                                   "dolgozo_tanfolyam_dkod, ido, kelthely, datum_kelt) values (1, 1, $1, nullif($2, ''), "
                                   "'Pécs', $3::date)"),
                    {anna, QString::fromLatin1(ido), QString::fromLatin1(*ido ? "2026-01-05" : "2025-01-05")});
    auto* f = open<examinations::TFormDolgozo_Tanfolyam>("TFormDolgozo_Tanfolyam");
    ASSERT_EQ(f->ZQueryList.recordCount(), 2);
    EXPECT_EQ(f->RowText("ido"), QStringLiteral("5"));   // newest first
    report::Document doc = f->PrepareReport();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelOra")), QStringList{QStringLiteral("5 órás alapfokú elméleti és gyakorlati")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelNev")), QStringList{QStringLiteral("Kiss Anna")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelSzervezo")),
              QStringList{QStringLiteral("a(z) Gépgyár Zrt. megbízásából szervezett")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelAlairas")), QStringList{QStringLiteral("Dr. Orvos Olga")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelKelt")), QStringList{QStringLiteral("Pécs, 2026. 01. 05.")});

    // Moves to the older course without hours. The report must be prepared again, since doc still
    // holds the certificate of the first row.
    f->ZQueryList.next();
    doc = f->PrepareReport();
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelOra")), QStringList{QStringLiteral(" órás alapfokú elméleti és gyakorlati")});
    const QString pdf = examtest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("OKLEVÉL")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Ezúton igazolom, hogy")));
}

// In patient mode the organiser line uses the word "Páciensek" in place of a partner's name.
TEST_F(MedicalHistory, FirstAidOrganiserInPatientMode)
{
    // The user, the employee and the course below must carry the same pair of codes; otherwise the
    // employee or the course could drop out of the lists the form works from.
    conn().executeScript(QStringLiteral("update zelvo_user set partner_kod = 999999999, telephely_kod = 999999999;"
                                        "update dolgozo set dolgozo_pkod = 999999999, dolgozo_tkod = 999999999;"));
    // Set before the form is opened, so the form sees the mode from its creation on.
    app.PatientMode = true;
    conn().exec(QStringLiteral("insert into dolgozo_tanfolyam (dolgozo_tanfolyam_pkod, dolgozo_tanfolyam_tkod, "
                               "dolgozo_tanfolyam_dkod, ido) values (999999999, 999999999, $1, '8')"),
                {anna});
    auto* f = open<examinations::TFormDolgozo_Tanfolyam>("TFormDolgozo_Tanfolyam");
    ASSERT_EQ(f->ZQueryList.recordCount(), 1);
    EXPECT_EQ(f->CertificateLines().organiser, QStringLiteral("a(z) Páciensek megbízásából szervezett"));
}

// --- screen work ----------------------------------------------------------------------------------

TEST_F(MedicalHistory, ScreenWorkNextExaminationTwoYearsOnSetOnlyAtInsert)
{
    // The next date is two years on. The second case starts on a leap day: 2024-02-29 would give
    // 2026-02-29, which does not exist, so the last day of that February is expected.
    const struct {
        QDate today, next;
    } cases[] = {{QDate(2024, 3, 15), QDate(2026, 3, 15)}, {QDate(2024, 2, 29), QDate(2026, 2, 28)}};
    markScreenWork(true);
    for (const auto& c : cases) {
        auto* f = open<examinations::TFormDolgozo_Kepernyo>("TFormDolgozo_Kepernyo", c.today);
        insert(f);
        EXPECT_EQ(f->field(QStringLiteral("datum_kelt")).asDate(), c.today);
        EXPECT_EQ(f->field(QStringLiteral("datum_ervenyes")).asDate(), c.next);
        EXPECT_EQ(f->field(QStringLiteral("alairas_nev")).asString(), QStringLiteral("Dr. Orvos Olga"));
        EXPECT_EQ(f->field(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
        post(f);
        // A later change of the examination date leaves the next one.
        f->ZQueryList.edit();
        // If the next date were worked out again on this edit it would become 2026-06-01, which
        // differs from the expected date in both cases.
        f->field(QStringLiteral("datum_kelt")).setValue(QDate(2024, 6, 1));
        post(f);
        // The second pass leaves two rows in the table, so the highest key is used to read the one
        // just written.
        EXPECT_EQ(conn().scalar(QStringLiteral("select datum_ervenyes from dolgozo_kepernyo order by dolgozo_kepernyo_kod desc "
                                               "limit 1")).toDate(),
                  c.next);
        f->close();
    }
    // With the visit marked as screen work, neither the inserts nor the edits may have raised the
    // warning.
    EXPECT_FALSE(messages().contains(examinations::TFormDolgozo_Kepernyo::Warning));
}

// Counts the warnings step by step. The warning does not block the post, and it also comes when
// one of the two buttons writes the row, so the count goes 1, 2, 3 and then stays at 3 once the
// mark is set.
TEST_F(MedicalHistory, ScreenWorkWarningOnEveryPostWithoutTheMark)
{
    markScreenWork(false);
    // Gives the job picker further down an entry to offer.
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '2211', 'Orvos')"), {anna});
    auto* f = open<examinations::TFormDolgozo_Kepernyo>("TFormDolgozo_Kepernyo");
    // On an empty list the two buttons have no row to change.
    f->SpeedButton3Click();
    f->NyilvSpeedButtonClick();
    EXPECT_TRUE(f->ZQueryList.isEmpty());
    EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);

    auto warnings = [this] { return messages().count(examinations::TFormDolgozo_Kepernyo::Warning); };
    insert(f);
    post(f);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(count(QStringLiteral("dolgozo_kepernyo")), 1);   // written all the same

    conn().exec(QStringLiteral("update dolgozo_kepernyo set alairas_nev = null"));
    // The signature was cleared by direct SQL, so the list has to be read again before the button
    // works on the row.
    f->RefreshList(false);
    // The button writes the logged-in doctor's name and posts at once: the stored value is checked
    // without a separate post, and the post raises the second warning.
    core::Guarded([f] { f->SpeedButton3Click(); });
    EXPECT_EQ(warnings(), 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("select alairas_nev from dolgozo_kepernyo")).toString(), QStringLiteral("Dr. Orvos Olga"));

    // Replaces the fixture's picker player, which looks for a journal number and leaves the dialog
    // when pick is empty. Here the entry the picker stands on is simply accepted.
    otherModal = [](QDialog* d) {
        auto* w = qobject_cast<core::TFormSelectData*>(d);
        if (!w)
            return 0;
        w->SpeedButtonOk->click();
        return w->result();
    };
    core::Guarded([f] { f->NyilvSpeedButtonClick(); });
    EXPECT_EQ(warnings(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("select beosztas from dolgozo_kepernyo")).toString(), QStringLiteral("Orvos"));

    // Once a base status marks screen work, posts are silent.
    conn().exec(QStringLiteral("update dolgozo_alap set i_kepernyos = true"));
    // The mark was set by direct SQL and the form was not refreshed, so this silent post shows
    // that the visits are consulted at the time of posting.
    f->ZQueryList.edit();
    post(f);
    EXPECT_EQ(warnings(), 3);
}

// The row was signed by another doctor, yet the sheet must print the name and the identifier of
// the current user. Job, place and date still come from the stored row.
TEST_F(MedicalHistory, ScreenWorkSheetUsesTheLoggedInDoctor)
{
    markScreenWork(true);
    conn().exec(QStringLiteral("insert into dolgozo_kepernyo (dolgozo_kepernyo_pkod, dolgozo_kepernyo_tkod, dolgozo_kepernyo_dkod, "
                               "kelthely, datum_kelt, datum_ervenyes, alairas_nev, latas_szem, beosztas) values (1, 1, $1, "
                               "'Pécs', '2026-01-05', '2028-01-05', 'Dr. Régi', 'szükséges', 'Lakatos')"),
                {anna});
    auto* f = open<examinations::TFormDolgozo_Kepernyo>("TFormDolgozo_Kepernyo");
    report::Document doc = f->PrepareReport();
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelAlairas")), QStringList{QStringLiteral("Dr. Orvos Olga")});
    // The user does have a stamp number, P-77, but the fixture turns its printing off with
    // pecsetszam_van = false, so the label stays on the sheet with empty text.
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelPecsetszam")), QStringList{QString()});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelBeosztas")), QStringList{QStringLiteral("Lakatos")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelKelt")), QStringList{QStringLiteral("Pécs, 2026. 01. 05.")});
    EXPECT_EQ(named(doc, QStringLiteral("QRLabelAntsz")), QStringList{QStringLiteral("Kilencjegyű azonosító: 123456789")});
}

} // namespace
