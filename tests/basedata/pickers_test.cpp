/*
 * Checks the dialogs that hand a value back to another form (the code trees and the street names),
 * together with the e-mail form, the user's own settings and the catalogue tables. The forms come
 * by name from app.forms(), which returns the same instance each time, so what an earlier showing
 * left behind matters. A picker gets its mode before it is shown; a choice closes it and leaves
 * the outcome in properties, where a SelectResult of 0 means chosen and 1 means not. The tests
 * look both at what a choice returns and at what the next showing must have forgotten.
 */
#include "employer_fixture.h"

#include "basedata/codetrees.h"
#include "basedata/email.h"
#include "basedata/mainuser.h"
#include "core/dbinfolabel.h"
#include "basedata/utcanevek.h"
#include "core/dm.h"
#include "platform/db/memtable.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>

namespace {

using basedata::TFormTreePicker;

class Pickers : public employertest::EmployerTest {
protected:
    // Brings the shared form to a known start. It is closed first, because show() on a visible
    // window does nothing and the form would keep its last choice. Mode and target are set before
    // the new showing; a test that wants a target has to set it after this call, which clears it.
    TFormTreePicker* showPicker(const QString& name, bool pickerMode = true)
    {
        auto* f = app.forms().form<TFormTreePicker>(name);
        f->close();
        f->PickerMode = pickerMode;
        f->setTargetDataSet(nullptr);
        f->ensureCreated();
        f->show();
        return f;
    }
    // Lists the items in tree order, children after their parent. The cast is needed because the
    // iterator accepts only a non-const tree.
    static QStringList treeTexts(const QTreeWidget* tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
};

// Every code tree: headings with leaves, each node under the node whose code
// begins its own, only the deepest level choosable.
TEST_F(Pickers, CodeTreesNestByCodeAndOnlyLeavesAreChosen)
{
    for (const char* name : {"TFormTeaor", "TFormFixdata_BNO", "TFormFeor"}) {
        TFormTreePicker* f = showPicker(QString::fromLatin1(name));
        ASSERT_GT(f->TreeView1->topLevelItemCount(), 0) << name;
        int leaves = 0;
        for (QTreeWidgetItemIterator it(f->TreeView1); *it; ++it) {
            // An item's text is the code, a blank and the name, so the first word is the code.
            const QString code = (*it)->text(0).section(QLatin1Char(' '), 0, 0);
            const int depth = [&] { int d = 0; for (auto* p = (*it)->parent(); p; p = p->parent()) ++d; return d; }();
            // Codes start with two characters at the top and grow by one at each level. 8416
            // therefore sits at depth 2, under 841 and 84.
            EXPECT_EQ(code.size(), depth + 2) << name << " " << code.toStdString();
            if ((*it)->parent())
                EXPECT_TRUE(code.startsWith((*it)->parent()->text(0).section(QLatin1Char(' '), 0, 0))) << code.toStdString();
            EXPECT_EQ(f->IsChoosable(*it), code.size() == 4) << code.toStdString();
            leaves += code.size() == 4;
        }
        EXPECT_GT(leaves, 0) << name;
        for (int i = 0; i < f->TreeView1->topLevelItemCount(); ++i)
            EXPECT_GT(f->TreeView1->topLevelItem(i)->childCount(), 0) << name;

        // A heading does nothing; a leaf closes with the choice.
        f->TreeView1->setCurrentItem(f->TreeView1->topLevelItem(0));
        f->Choose();
        EXPECT_TRUE(f->isVisible()) << name;
        EXPECT_EQ(f->SelectResult, 1);
        // Two steps down from a top node is depth 2, where the four-character codes are.
        QTreeWidgetItem* leaf = f->TreeView1->topLevelItem(0)->child(0)->child(0);
        f->TreeView1->setCurrentItem(leaf);
        f->Choose();
        EXPECT_FALSE(f->isVisible()) << name;
        // Read as properties, which works for a caller that knows the form by its name and not by
        // its class.
        EXPECT_EQ(f->property("SelectResult").toInt(), 0);
        EXPECT_EQ(f->property("SelectedText").toString(), leaf->text(0));
        EXPECT_EQ(f->property("SelectedKod").toString(), leaf->text(0).left(4));
        // The next showing starts without a choice.
        showPicker(QString::fromLatin1(name));
        EXPECT_EQ(f->SelectResult, 1);
        EXPECT_TRUE(f->SelectedText.isEmpty());
        f->close();
    }
}

TEST_F(Pickers, TreesAreBuiltWhenFirstShown)
{
    auto* f = app.forms().form<TFormTreePicker>(QStringLiteral("TFormFeor"));
    // Asking for the form creates it with an empty tree; the items arrive with the first showing.
    EXPECT_FALSE(f->TreeBuilt());
    EXPECT_EQ(f->TreeView1->topLevelItemCount(), 0);
    showPicker(QStringLiteral("TFormFeor"));
    EXPECT_TRUE(f->TreeBuilt());
}

TEST_F(Pickers, FurtherSearchWalksTheHitsThenClears)
{
    TFormTreePicker* f = showPicker(QStringLiteral("TFormFixdata_BNO"));
    f->Edit1->setText(QStringLiteral("asthma"));   // "Túlnyomóan allergiás asthma", "Nem allergiás asthma", "Kevert asthma"
    QStringList hits;
    f->SpeedButton1Click();
    // The limit is one above the three hits expected, so a search that started over would show up
    // as a fourth entry and not as an endless loop.
    for (int i = 0; i < 4 && f->TreeView1->currentItem(); ++i) {
        hits << f->TreeView1->currentItem()->text(0);
        f->SpeedButton2Click();
    }
    EXPECT_EQ(hits, (QStringList{QStringLiteral("J450 Túlnyomóan allergiás asthma"), QStringLiteral("J451 Nem allergiás asthma"),
                                 QStringLiteral("J458 Kevert asthma")}));
    // Going on after the last hit leaves no current item, and that is what ended the loop.
    EXPECT_EQ(f->TreeView1->currentItem(), nullptr);
    // A new search after that begins at the top again.
    f->SpeedButton1Click();
    EXPECT_EQ(f->TreeView1->currentItem()->text(0), QStringLiteral("J450 Túlnyomóan allergiás asthma"));
    // The search is case-sensitive.
    f->Edit1->setText(QStringLiteral("ASTHMA"));
    // The item found before is still current here, so the null below also shows that a search
    // without a hit clears the selection.
    f->SpeedButton1Click();
    EXPECT_EQ(f->TreeView1->currentItem(), nullptr);

    // The TEÁOR picker starts every search at the top and has no further search.
    TFormTreePicker* t = showPicker(QStringLiteral("TFormTeaor"));
    // This form has no such button and the pointer is null, so code shared by the tree pickers has
    // to test it before use.
    EXPECT_EQ(t->SpeedButton2, nullptr);
    t->Edit1->setText(QStringLiteral("járóbeteg"));
    t->SpeedButton1Click();
    const QString first = t->TreeView1->currentItem()->text(0);
    // A search that went on from the current item would land on another hit or on none.
    t->SpeedButton1Click();
    EXPECT_EQ(t->TreeView1->currentItem()->text(0), first);
    EXPECT_EQ(first, QStringLiteral("8621 Általános járóbeteg-ellátás"));
}

TEST_F(Pickers, BnoChoiceWritesCodeAndTextOnlyInPickerMode)
{
    // Stands for the table of a calling form, with the two fields the choice is written to.
    db::MemTable surgeries;
    surgeries.addField(QStringLiteral("who"), db::FieldType::Text, 10);
    surgeries.addField(QStringLiteral("nev"), db::FieldType::Text, 250);
    surgeries.open();
    // One empty row, already posted, so that the edit state found later can only come from the
    // picker.
    surgeries.append();
    surgeries.post();

    TFormTreePicker* browser = showPicker(QStringLiteral("TFormFixdata_BNO"), false);
    EXPECT_FALSE(browser->SpeedButtonPost->isVisibleTo(browser));
    // The target is set on purpose: with PickerMode off, Enter must neither write to it nor close
    // the form.
    browser->setTargetDataSet(&surgeries);
    // The blank after the code makes it match as a whole and not as the beginning of a longer one.
    browser->TreeView1->setCurrentItem(browser->NodeStartingWith(QStringLiteral("Z100 ")));
    QTest::keyClick(browser->TreeView1, Qt::Key_Return);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(surgeries.fieldByName(QStringLiteral("who")).isNull());

    // The same form as browser, shown again in the other mode.
    TFormTreePicker* picker = showPicker(QStringLiteral("TFormFixdata_BNO"));
    EXPECT_TRUE(picker->SpeedButtonPost->isVisibleTo(picker));
    picker->setTargetDataSet(&surgeries);
    picker->TreeView1->setCurrentItem(picker->NodeStartingWith(QStringLiteral("Z100 ")));
    picker->TreeView1->setFocus();
    QTest::keyClick(picker->TreeView1, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    // The picker opens the row for editing and writes the fields; posting is left to the caller.
    EXPECT_EQ(surgeries.state(), db::State::Edit);
    EXPECT_EQ(surgeries.fieldByName(QStringLiteral("who")).asString(), QStringLiteral("Z100"));
    // The item's text is cut after the four characters of the code, so the name keeps the blank
    // that parted them.
    EXPECT_EQ(surgeries.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral(" Foglalkozás-egészségügyi vizsgálat"));
}

TEST_F(Pickers, FeorAndDrivingLicencePickersReturnTheirChoice)
{
    TFormTreePicker* feor = showPicker(QStringLiteral("TFormFeor"));
    feor->TreeView1->setCurrentItem(feor->NodeStartingWith(QStringLiteral("8416 ")));
    feor->Choose();
    EXPECT_EQ(feor->property("SelectedKod").toString(), QStringLiteral("8416"));
    EXPECT_EQ(feor->property("SelectedText").toString(), QStringLiteral("8416 Tehergépkocsi-vezető (kamionsofőr)"));
    EXPECT_EQ(feor->property("FeorSelection").toString(), QStringLiteral("8416 Tehergépkocsi-vezető (kamionsofőr)"));
    showPicker(QStringLiteral("TFormFeor"));
    // Leaving by Escape counts as no choice, yet FeorSelection keeps the earlier one.
    // SelectedText, by contrast, is emptied at each showing.
    QTest::keyClick(feor->TreeView1, Qt::Key_Escape);
    EXPECT_EQ(feor->SelectResult, 1);
    EXPECT_EQ(feor->property("FeorSelection").toString(), QStringLiteral("8416 Tehergépkocsi-vezető (kamionsofőr)"));

    TFormTreePicker* licence = showPicker(QStringLiteral("TFormJogsikod"));
    const QStringList texts = treeTexts(licence->TreeView1);
    // The pattern has to fit the whole text of an item, so each category needs an item of its own
    // that begins with it.
    for (const char* category : {"AM", "A1", "A2", "A", "B1", "B", "BE", "C1", "C1E", "C", "CE", "D1", "D1E", "D", "DE"})
        EXPECT_GE(texts.indexOf(QRegularExpression(QStringLiteral("%1 - .*").arg(QLatin1String(category)))), 0) << category;
    licence->TreeView1->setCurrentItem(licence->TreeView1->topLevelItem(0));
    licence->Choose();   // a heading
    EXPECT_TRUE(licence->isVisible());
    licence->TreeView1->setCurrentItem(licence->NodeStartingWith(QStringLiteral("B - ")));
    licence->Choose();
    EXPECT_TRUE(licence->property("SelectedText").toString().startsWith(QStringLiteral("B - gépkocsi")));
    showPicker(QStringLiteral("TFormJogsikod"));
    // The category chosen before must not come back when the next showing is cancelled.
    licence->SpeedButtonCancel->click();
    EXPECT_TRUE(licence->property("SelectedText").toString().isEmpty());
}

TEST_F(Pickers, CataloguesAreShippedParentBeforeChild)
{
    // Every code but the top level has its parent (the code one shorter) in the table.
    const struct {
        const char *table, *code;
    } trees[] = {{"fixdata_teaor", "teaor"}, {"fixdata_bno", "bno"}, {"fixdata_feor", "szam"}};
    for (const auto& t : trees) {
        // Counts the codes whose parent is missing: 8416 needs 841, and 841 needs 84, while codes
        // of two characters have none to look for.
        const QString sql = QStringLiteral("select count(*) from %1 c where length(c.%2) > 2 and not exists "
                                           "(select 1 from %1 p where p.%2 = left(c.%2, length(c.%2) - 1))")
                                .arg(QLatin1String(t.table), QLatin1String(t.code));
        EXPECT_EQ(value(sql).toInt(), 0) << t.table;
        // An empty table has no orphans either, so the check above says something only when there
        // are rows.
        EXPECT_GT(value(QStringLiteral("select count(*) from %1").arg(QLatin1String(t.table))).toInt(), 10) << t.table;
    }
    // The driving-licence list starts with a heading.
    EXPECT_TRUE(value(QStringLiteral("select szulo from fixdata_jogsikod order by fixdata_jogsikod_kod limit 1")).toBool());
    EXPECT_EQ(value(QStringLiteral("select telepules from fixdata_helyseg where isz = '6720'")).toString(), QStringLiteral("Szeged"));
}

TEST_F(Pickers, MailtoAddressCarriesTheTextsEncoded)
{
    // The texts hold characters with a meaning in a URL. An ampersand in the subject or a question
    // mark in the address has to stay text and must not add a recipient or end the address.
    const struct {
        QString to, subject, body;
    } cases[] = {
        {QStringLiteral("iroda@alfa.hu"), QStringLiteral("Időpont"), QStringLiteral("Tisztelt Cím!\nKöszönöm.")},
        {QStringLiteral("a@b.hu"), QStringLiteral("x&cc=evil@c.hu"), QStringLiteral("100% ? # & bcc=d@e.hu")},
        {QStringLiteral("a@b.hu?cc=evil@c.hu"), QString(), QString()},
        {QStringLiteral(" a@b.hu, c@d.hu "), QStringLiteral("két címzett"), QStringLiteral("sor1\r\nsor2\rsor3")},
    };
    for (const auto& c : cases) {
        const QUrl url = basedata::TFormEmail::MailtoUrl(c.to, c.subject, c.body);
        ASSERT_TRUE(url.isValid()) << c.to.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(QUrl::FullyDecoded), c.to.trimmed());
        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // Exactly two, even when subject and body are empty; a third item would mean that part of
        // a text was read as a parameter.
        ASSERT_EQ(items.size(), 2) << url.toString().toStdString();
        EXPECT_EQ(items[0].first, QStringLiteral("subject"));
        EXPECT_EQ(items[0].second, c.subject);
        EXPECT_EQ(items[1].first, QStringLiteral("body"));
        QString expectedBody = c.body;
        // Pairs are replaced before single carriage returns, as the other order would turn one
        // line break into two. "sor1\r\nsor2\rsor3" ends up with "\r\n" in both places.
        expectedBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expectedBody.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(items[1].second, expectedBody);
        EXPECT_FALSE(url.toEncoded().contains(' '));
    }
}

TEST_F(Pickers, EmailFormHandsTheLetterToTheMailProgram)
{
    QVector<QUrl> handedOff;
    const auto previous = basedata::TFormEmail::MailHandOff();
    // MailHandOff() returns a reference to the function in use, so assigning to it keeps the test
    // from starting a mail program. The previous one is put back at the end because this one
    // refers to a local list.
    basedata::TFormEmail::MailHandOff() = [&handedOff](const QUrl& url) { handedOff << url; };
    auto* f = app.forms().form<basedata::TFormEmail>(QStringLiteral("TFormEmail"));
    // Has to be set before open(): it plays the user's part while the dialog is up, and open()
    // comes back only when the dialog is done.
    otherModal = [f](QDialog* d) {
        if (d != f)
            return 0;
        f->Edit2->setText(QStringLiteral("Tárgy & más"));
        f->SpeedButton1->click();
        return d->result();
    };
    app.forms().open(QStringLiteral("TFormEmail"), {{QStringLiteral("Recipient"), QStringLiteral("iroda@alfa.hu")},
                                                    {QStringLiteral("AddressPreset"), true}});
    ASSERT_EQ(handedOff.size(), 1);
    // The letter á becomes its two UTF-8 bytes, the blank %20 and the ampersand %26. An empty body
    // is still named.
    EXPECT_EQ(handedOff[0].toEncoded(), QByteArray("mailto:iroda@alfa.hu?subject=T%C3%A1rgy%20%26%20m%C3%A1s&body="));
    // Opened from the main window afterwards: the recipient is empty.
    otherModal = [f](QDialog*) {
        EXPECT_TRUE(f->Edit1->text().isEmpty());
        EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());
        return 0;
    };
    app.forms().open(QStringLiteral("TFormEmail"), {{QStringLiteral("AddressPreset"), false}});
    basedata::TFormEmail::MailHandOff() = previous;
}

TEST_F(Pickers, StreetPickerComposesTheStreetText)
{
    auto* f = app.forms().form<basedata::TFormUtcanevek>(QStringLiteral("TFormUtcanevek"));
    // The type is an index into StreetTypes, and the setting stores it plus one as text: 1 gives
    // "2" and 5 gives "6". Type 5 adds nothing to the name; the others tried here add their word
    // and a closing blank.
    const struct {
        int type;
        const char* text;
        const char* street;
    } cases[] = {{1, "Petőfi Sándor utca ", "2"}, {5, "Petőfi Sándor", "6"}, {0, "Petőfi Sándor út ", "1"},
                 {2, "Petőfi Sándor tér ", "3"}};
    for (const auto& c : cases) {
        f->PickerMode = true;
        f->ensureCreated();
        f->show();
        EXPECT_TRUE(f->PanelSelect->isVisible());
        EXPECT_FALSE(f->PanelAlap->isVisible());
        ASSERT_TRUE(f->ZQueryUtcanevek.locate(QStringLiteral("nev"), QStringLiteral("Petőfi Sándor"), db::LocateMode::Exact));
        f->StreetTypes[c.type]->setChecked(true);
        f->SpeedButtonSelectedClick();
        EXPECT_EQ(f->property("SelectResult").toInt(), 0);
        EXPECT_EQ(f->property("SelectedText").toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(app.settings.Street, QLatin1String(c.street));
    }
    // The last type stays chosen for the next opening; leaving reports no choice.
    f->show();
    EXPECT_TRUE(f->StreetTypes[2]->isChecked());
    f->SpeedButtonSelectCloseClick();
    EXPECT_EQ(f->SelectResult, 1);

    // The catalogue use shows the editing panel; a user without the right cannot reveal it in the picker.
    f->PickerMode = false;
    f->show();
    EXPECT_FALSE(f->PanelSelect->isVisible());
    EXPECT_TRUE(f->PanelAlap->isVisible());
    f->close();
    loginAs(QStringLiteral("orvos1"));
    f->PickerMode = true;
    f->show();
    f->SpeedButtonUpRollClick();
    EXPECT_FALSE(f->PanelAlap->isVisible());
    // The right is granted in the database behind the user query, which therefore has to be
    // refreshed. The next click then opens the panel without a new showing.
    conn().exec(QStringLiteral("update zelvo_user set u_utcanev = true where felhasznalo = 'orvos1'"));
    app.dm()->ZQueryUser.refresh();
    f->SpeedButtonUpRollClick();
    EXPECT_TRUE(f->PanelAlap->isVisible());
    f->close();
}

TEST_F(Pickers, OwnSettingsAreStoredAndSeenByTheProgram)
{
    auto* f = app.forms().form<basedata::TFormMainUser>(QStringLiteral("TFormMainUser"));
    f->ensureCreated();
    f->show();
    QApplication::setActiveWindow(f);
    // Focus and key presses further down need an active window, which the system may grant with a
    // delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(f->DBInfoLabelFelhasznalo->displayText(), QStringLiteral("admin"));
    EXPECT_FALSE(f->SpeedButtonPost->isEnabled());

    // An empty name is refused.
    f->ZQueryMainUser.fieldByName(QStringLiteral("nev")).setValue(QString());
    f->SpeedButtonPostClick();
    // Compares the whole list, so the refusal has to be a single message.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A(z) Felhasználó neve nem maradhat üresen!")});

    f->ZQueryMainUser.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Dr. Admin Anna"));
    f->DBCheckBoxNaptar->click();
    f->DBCheckBoxPartner->click();
    f->EditJelszo->setText(QStringLiteral("Új-Jelszó-2025"));
    EXPECT_TRUE(f->SpeedButtonPost->isEnabled());
    f->SpeedButtonPostClick();
    // The row is read from the database and not from the form; the two flags appear as true
    // because each box was clicked once.
    EXPECT_EQ(value(QStringLiteral("select nev || '|' || naptarki || '|' || partner_kilepett from zelvo_user "
                                   "where felhasznalo = 'admin'")).toString(),
              QStringLiteral("Dr. Admin Anna|true|true"));
    EXPECT_NE(core::CheckLogin(conn(), QStringLiteral("admin"), QStringLiteral("Új-Jelszó-2025")), 0);
    // The program's own user query shows the new value without another login.
    EXPECT_TRUE(app.dm()->ZQueryUser.fieldByName(QStringLiteral("naptarki")).asBool());
    EXPECT_TRUE(f->EditJelszo->text().isEmpty());

    // The town list under the place of issue: a prefix moves it, case counts, Enter stores.
    f->DBEditKelthely->setFocus();
    // Three letters are enough: the list under the field opens and moves to the first town
    // beginning with them.
    QTest::keyClicks(f->DBEditKelthely, QStringLiteral("Sze"));
    EXPECT_TRUE(f->DBGridHelyseg->isVisible());
    EXPECT_EQ(f->ZQueryHelyseg.fieldByName(QStringLiteral("telepules")).asString(), QStringLiteral("Szeged"));
    QTest::keyClick(f->DBEditKelthely, Qt::Key_Return);
    EXPECT_FALSE(f->DBGridHelyseg->isVisible());
    EXPECT_EQ(f->ZQueryMainUser.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    // Takes the list off the town found before, so that the position checked below comes from the
    // new typing alone.
    f->ZQueryHelyseg.first();
    f->DBEditKelthely->clear();
    // The characters are sent one by one with their own text, because é has no key code to derive.
    // For ASCII the key code is the capital letter, so p is sent as Key_P.
    for (const QChar c : QStringLiteral("pé"))
        QTest::sendKeyEvent(QTest::Click, f->DBEditKelthely, c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
    EXPECT_NE(f->ZQueryHelyseg.fieldByName(QStringLiteral("telepules")).asString(), QStringLiteral("Pécs"));
    f->SpeedButtonCancelClick();
    // Enter had put the town into the field only; cancelling drops it, and the column is still
    // null in the database.
    EXPECT_EQ(value(QStringLiteral("select kelthely from zelvo_user where felhasznalo = 'admin'")), QVariant());
    f->close();
}

TEST_F(Pickers, TheMainWindowFindsEveryFormByName)
{
    for (const char* name : {"TFormPartner", "TFormCsere", "TFormMainUser", "TFormUtcanevek", "TFormEmail", "TFormTeaor",
                             "TFormFixdata_BNO", "TFormFeor", "TFormJogsikod"}) {
        EXPECT_TRUE(app.forms().has(QLatin1String(name))) << name;
        EXPECT_NE(app.forms().form(QLatin1String(name)), nullptr) << name;
    }
    // A property asked for by name gives an empty value when it does not exist, with no error at
    // compile time, so a renamed one would go unnoticed without this check.
    for (const char* name : {"TFormTeaor", "TFormFixdata_BNO", "TFormFeor", "TFormJogsikod"})
        for (const char* property : {"PickerMode", "SelectResult", "SelectedText", "SelectedKod"})
            EXPECT_GE(app.forms().form(QLatin1String(name))->metaObject()->indexOfProperty(property), 0) << name << property;
}

} // namespace
