/*
 * Drives the form over the fixdata_biominta table against a real database: posting a new row,
 * emptying drop-downs with Delete, finding by name, a refused delete, the printed sheet and the F5
 * guard. Tests mostly put their rows in by SQL before open(); the one row added afterwards is
 * fetched with the refresh button. Clicks and keys then act on the form, and the checks compare
 * the state of its query with what value() reads from the table. Answers to dialogs are queued in
 * script before the click that raises them, and the texts shown are read back from messages().
 */
#include "risk_fixture.h"

#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/biominta.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

using risk::TFormFixdata_BioMinta;

class BioMinta : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // check the delete would run on a fixture that failed to start.
        if (HasFatalFailure())
            return;
        // The suite's database is shared by its tests: the catalogue starts empty in each.
        conn().exec(QStringLiteral("delete from fixdata_biominta"));
    }
    // The answers are spliced into the statement as SQL text, so they must be seven
    // comma-separated literals in column order, from biologiai to e_intezkedes. The name travels
    // as the bound parameter $1. The generated key comes back through the returning clause.
    qint64 addAgent(const QString& name, const QString& answers = QStringLiteral("null, null, null, null, null, null, null"))
    {
        return value(QStringLiteral("insert into fixdata_biominta (nev, bnokod, biologiai, e_megbetegedes, e_terjedes, e_megelozes, "
                                    "e_kezeles, e_csoportositas, e_intezkedes) values ($1, 'A15', %1) returning fixdata_biominta_kod")
                         .arg(answers),
                     {name})
            .toLongLong();
    }
    TFormFixdata_BioMinta* open() { return showForm<TFormFixdata_BioMinta>(QStringLiteral("TFormFixdata_BioMinta")); }
    static void pressDelete(QWidget* w)
    {
        // sendEvent runs the handlers before it returns, so the event can live on the stack and
        // the caller can check the result at once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    // The sheet's texts of the named elements ("Answer1" ...), by name.
    static QMap<QString, QString> named(const report::Document& doc)
    {
        QMap<QString, QString> out;
        // Unnamed and non-text items are passed over, and a name that occurs twice keeps the text
        // of its last item.
        for (const report::Page& p : doc.pages)
            for (const report::Item& it : p.items)
                if (!it.name.isEmpty() && it.kind == report::ItemKind::Text)
                    out[it.name] = it.text;
        return out;
    }
};

TEST_F(BioMinta, NewRowHasNoDefaultsAndItsAnswersStayNull)
{
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    f->SpeedButtonInsert->click();
    db::Query& q = f->ZQueryFixdata_BioMinta;
    ASSERT_EQ(q.state(), db::State::Insert);
    // The key is exempt. Any other field that the form filled in on insert would fail here, with
    // its name in the message.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).name() != QLatin1String("fixdata_biominta_kod"))
            EXPECT_TRUE(q.field(i).isNull()) << q.field(i).name().toStdString();
    EXPECT_TRUE(f->DBEditNev->hasFocus());
    q.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Tuberkulózis"));
    // One question answered by the user: only that one is stored.
    f->Answers[1]->click();
    QTest::keyClick(f, Qt::Key_F2);
    ASSERT_EQ(q.state(), db::State::Browse);
    // Answers[1] belongs to e_megbetegedes, the second answer column, so it must hold a value
    // while the unanswered ones checked here stay null. The test never sets c_userid and c_date:
    // saving has to fill them.
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_biominta where nev = 'Tuberkulózis' and biologiai is null "
                                   "and e_terjedes is null and e_intezkedes is null and e_megbetegedes is not null "
                                   "and c_userid = 'admin' and c_date is not null")).toInt(),
              1);
}

TEST_F(BioMinta, DeleteKeyInADropDownEmptiesItsColumn)
{
    const qint64 a = addAgent(QStringLiteral("Lépfene"));
    // There is no where clause because the table holds a single row. Each column used in the cases
    // below needs a non-empty value here, or the ASSERT_FALSE in the loop stops the test.
    conn().exec(QStringLiteral("update fixdata_biominta set k_biologiai = 'Lényeges', k_intezkedes = 'Sürgős intézkedés', "
                               "kovetkezmeny = '2.) Jelentéktelen sérülések', valoszinuseg = 'B. Valószínű, Lényeges kockázat'"));
    const struct {
        int combo;               // 1-based, as DBComboBox1 .. 9
        const char* column;
        bool editing;            // Delete pressed while the row is edited
    } cases[] = {
        {1, "k_biologiai", false},
        {7, "k_intezkedes", true},
        {8, "kovetkezmeny", false},
        {9, "valoszinuseg", true},
    };
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    db::Query& q = f->ZQueryFixdata_BioMinta;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        const QString before = value(QStringLiteral("select %1 from fixdata_biominta").arg(column)).toString();
        ASSERT_FALSE(before.isEmpty());
        // Clears the modifier, so that finding 'admin' later in this round can only come from the
        // save that this Delete caused.
        conn().exec(QStringLiteral("update fixdata_biominta set m_userid = null"));
        if (c.editing)
            q.edit();
        // The case numbers follow the object names, the array counts from 0: combo 9 is
        // DBComboBoxes[8], named DBComboBox9.
        ui::DbComboBox* combo = f->DBComboBoxes[c.combo - 1];
        EXPECT_EQ(combo->objectName(), QStringLiteral("DBComboBox%1").arg(c.combo));
        combo->setFocus();
        // The key goes to the inner line edit, which is where typing in an editable combo box
        // lands.
        pressDelete(combo->lineEdit());
        EXPECT_TRUE(combo->currentText().isEmpty());
        if (c.editing) {
            // Only emptied: the row waits for F2.
            EXPECT_EQ(q.state(), db::State::Edit);
            EXPECT_EQ(q.fieldByName(column).asString(), QString());
            // The field in the query is already empty, but the table must still hold the old text
            // until F2 posts the row.
            EXPECT_EQ(value(QStringLiteral("select %1 from fixdata_biominta").arg(column)).toString(), before);
            QTest::keyClick(f, Qt::Key_F2);
        } else {
            // Outside an edit the key press does the whole job: it empties the column, saves the
            // row and leaves the query in Browse, with the modifier stamped.
            EXPECT_EQ(q.state(), db::State::Browse);
            EXPECT_EQ(value(QStringLiteral("select m_userid from fixdata_biominta")).toString(), QStringLiteral("admin"));
        }
        EXPECT_EQ(q.state(), db::State::Browse);
        // coalesce makes null and an empty string look the same, so either counts as emptied.
        EXPECT_EQ(value(QStringLiteral("select coalesce(%1, '') from fixdata_biominta where fixdata_biominta_kod = $1").arg(column), {a})
                      .toString(),
                  QString());
    }
    // Text typed into a drop-down is held to its column's width.
    ui::DbComboBox* character = f->DBComboBoxes[0];
    ASSERT_TRUE(character->lineEdit());
    // Index 0 edits k_biologiai, limited to 50 characters; index 7 edits kovetkezmeny, limited to
    // 100.
    EXPECT_EQ(character->lineEdit()->maxLength(), 50);
    EXPECT_EQ(f->DBComboBoxes[7]->lineEdit()->maxLength(), 100);
}

TEST_F(BioMinta, FindCapitalisesAndMatchesTheBeginningCaseSensitively)
{
    for (const char* n : {"Anthrax", "Brucellózis", "HIV fertőzés", "Hepatitis B", "Hepatitis C"})
        addAgent(QString::fromUtf8(n));
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    db::Query& q = f->ZQueryFixdata_BioMinta;
    // Only the first letter is raised and the rest is kept as typed. "hIV f" becomes "HIV f" and
    // matches, while "hiv" becomes "Hiv" and does not. "  bru" also shows that leading spaces are
    // dropped.
    const struct {
        const char* typed;
        const char* found;   // current row after the find ("Anthrax": not moved from the first)
    } cases[] = {
        {"hepatitis C", "Hepatitis C"},
        {"hepatitis c", "Anthrax"},   // only the first letter is capitalised: not found, the list stays
        {"  bru", "Brucellózis"},
        {"hiv", "Anthrax"},           // "Hiv" is not how the name begins
        {"hIV f", "HIV fertőzés"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A failed find leaves the cursor where it was, so each case must start from the first
        // row. Otherwise the second case would still stand on "Hepatitis C" from the first.
        q.first();
        f->EditFind->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QString::fromUtf8(c.found));
    }
}

TEST_F(BioMinta, RefusedDeleteNamesTheTableThatHoldsRows)
{
    const qint64 a = addAgent(QStringLiteral("Tetanusz"));
    // A foreign key without a named column points at the primary key, and by default PostgreSQL
    // refuses to delete a row that is still referenced.
    conn().executeScript(QStringLiteral("create table biominta_hivatkozas (k integer references fixdata_biominta);"));
    conn().exec(QStringLiteral("insert into biominta_hivatkozas values ($1)"), {a});
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    // Forgets earlier messages, so the count of two below covers just the confirmation and the
    // refusal.
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), QStringLiteral("Tartoznak még adatok a Dolgozóhoz!\n\nA biominta_hivatkozas táblában vannak adatok!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_biominta")).toInt(), 1);
    // Dropping the table removes the constraint along with its row, so the same delete now
    // succeeds. It also keeps the extra table out of the shared database.
    conn().executeScript(QStringLiteral("drop table biominta_hivatkozas;"));
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_biominta")).toInt(), 0);
}

TEST_F(BioMinta, SheetShowsStoredAnswersAndCharacters)
{
    // Answers in question order: true, false, null, true, false, null, true.
    addAgent(QStringLiteral("Leptospirózis"), QStringLiteral("true, false, null, true, false, null, true"));
    conn().exec(QStringLiteral("update fixdata_biominta set k_biologiai = 'Lényeges', k_megbetegedes = 'Kell foglalkozni vele', "
                               "k_kezeles = 'saját szöveg', forras = 'Rágcsálók vizelete', kovetkezmeny = '4.) Súlyos, nem életveszélyes megbetegedés', "
                               "valoszinuseg = 'C. Bekövetkezhet, Mérsékelt kockázat', intezkedes = 'Védőkesztyű'"));
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    // The document is built directly, without a preview, so its items can be examined by name.
    const report::Document doc = f->PrepareDocument();
    ASSERT_EQ(doc.pageCount(), 1);
    const QMap<QString, QString> t = named(doc);
    // True prints as "Igen", false as "Nem", and null as an empty text, so an unanswered question
    // is not mistaken for a no.
    const QStringList answers = {"Igen", "Nem", "", "Igen", "Nem", "", "Igen"};
    const QStringList characters = {"Lényeges", "Kell foglalkozni vele", "", "", "saját szöveg", "", ""};
    // The numbers do not depend on the answers: question 4 is answered yes and has none, while
    // question 6 is unanswered and carries "2.)".
    const QStringList numbers = {"1.)", "", "", "", "", "2.)", "3.)"};
    for (int i = 0; i < 7; ++i) {
        // Item names count from 1, the lists from 0. QMap::value gives an empty string for an
        // unknown name, so an expected "" accepts an item that is empty or absent.
        EXPECT_EQ(t.value(QStringLiteral("Answer%1").arg(i + 1)), answers[i]) << i;
        EXPECT_EQ(t.value(QStringLiteral("Character%1").arg(i + 1)), characters[i]) << i;
        EXPECT_EQ(t.value(QStringLiteral("Number%1").arg(i + 1)), numbers[i]) << i;
    }
    EXPECT_EQ(t.value(QStringLiteral("SheetTitle")), QStringLiteral("Biológiai tényezők hatása"));
    EXPECT_EQ(t.value(QStringLiteral("QuestionColumn")), QStringLiteral("A kockázat veszélyeire utaló kérdések"));
    // simplified() turns line breaks and runs of spaces into single spaces, so the check does not
    // depend on where the question is wrapped.
    EXPECT_EQ(t.value(QStringLiteral("Question7")).simplified(),
              QStringLiteral("A csoportosításnak megfelelő védelmi intézkedés megtörtént (2-4 csoport)?"));
    EXPECT_EQ(t.value(QStringLiteral("Nev")), QStringLiteral("Leptospirózis"));
    EXPECT_EQ(t.value(QStringLiteral("Bnokod")), QStringLiteral("A15"));
    EXPECT_EQ(t.value(QStringLiteral("Forras")), QStringLiteral("Rágcsálók vizelete"));
    EXPECT_EQ(t.value(QStringLiteral("Kovetkezmeny")), QStringLiteral("4.) Súlyos, nem életveszélyes megbetegedés"));
    EXPECT_EQ(t.value(QStringLiteral("Intezkedes")), QStringLiteral("Védőkesztyű"));
    // These two texts are looked for by content among all texts of the page, not by item name.
    const QStringList all = doc.pages[0].texts();
    EXPECT_TRUE(all.contains(QStringLiteral("Kiértékelés a 61/1999. (XII. 1.) EüM rendelet alapján")));
    EXPECT_TRUE(all.contains(QStringLiteral("Expozíció valószínűsége:")));
}

TEST_F(BioMinta, PrintDoesNothingOnAnEmptyListAndGuardsAnEdit)
{
    TFormFixdata_BioMinta* f = open();
    ASSERT_TRUE(f);
    script.clear();
    int previews = 0;
    // Replaces the preview window and counts calls to either entry point, so the test does not
    // depend on which one the form uses. It writes through a pointer to the local counter.
    struct Counter : report::PreviewInterface {
        int* n;
        explicit Counter(int* n) : n(n) {}
        void show(std::shared_ptr<const report::Document>) override { ++*n; }
        int showModal(std::shared_ptr<const report::Document>) override { return ++*n; }
    } counter(&previews);
    // The earlier interface is kept and put back at the end, because counter is a local object and
    // the registered pointer would dangle after the test.
    report::PreviewInterface* before = report::previewInterface();
    report::setPreviewInterface(&counter);
    // With no rows, F5 neither opens a preview nor shows a message.
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(messages().isEmpty());
    addAgent(QStringLiteral("Q-láz"));
    // The row was inserted behind the form's back, so its query has to be read again before there
    // is anything to edit or print.
    f->SpeedButton_Refresh->click();
    f->ZQueryFixdata_BioMinta.edit();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    // Leaving the edit lifts the guard: the same key now gives exactly one preview.
    f->ZQueryFixdata_BioMinta.cancel();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(previews, 1);
    report::setPreviewInterface(before);
}

} // namespace
