/*
 * Drives the chemicals form against a real database table and checks what the user would see or
 * get back. The fixture empties the table, a test inserts its own rows, and only then is the form
 * opened, so its query loads exactly those rows. Clicks on titles, page buttons and the symbol
 * panel change the form's query, and the expectations read that query, the table or the Selected
 * fields.
 */
#include "risk_fixture.h"

#include "core/fomenu.h"
#include "platform/ui/db_grid.h"
#include "risk/pictograms.h"
#include "risk/vegyianyagok.h"

namespace {

using risk::TFormFixdata_Vegyianyagok;

class Chemicals : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the truncate would still run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Restarting the identity gives the first inserted row key 1, which the expected key lists
        // depend on.
        conn().exec(QStringLiteral("truncate fixdata_vegyianyag restart identity"));
    }
    TFormFixdata_Vegyianyagok* open(bool picker = false)
    {
        // The mode is written before showing, and also when it is false, so a plain opening does
        // not rely on how the form was last used.
        app.forms().form<TFormFixdata_Vegyianyagok>(QStringLiteral("TFormFixdata_Vegyianyagok"))->PickerMode = picker;
        return showForm<TFormFixdata_Vegyianyagok>(QStringLiteral("TFormFixdata_Vegyianyagok"));
    }
    // Walks the open query, not the table, so the result is the loaded page in its shown order.
    // The query is left at its end.
    QStringList keysShown(TFormFixdata_Vegyianyagok* f)
    {
        QStringList out;
        for (f->ZQueryVegyianyag.first(); !f->ZQueryVegyianyag.eof(); f->ZQueryVegyianyag.next())
            out << f->ZQueryVegyianyag.fieldByName(QStringLiteral("vegyianyag_kod")).asString();
        return out;
    }
};

// Inserting from 12 down to 1 gives key 1 the name "Anyag 12" and key 12 the name "Anyag 01". The
// two-digit padding keeps text order equal to number order.
TEST_F(Chemicals, TitleClickOrdersByKeyOrNameAcrossPages)
{
    // Twelve chemicals whose names run the other way round from their keys.
    for (int i = 12; i >= 1; --i)
        conn().exec(QStringLiteral("insert into fixdata_vegyianyag (nev) values ($1)"), {QStringLiteral("Anyag %1").arg(i, 2, 10, QLatin1Char('0'))});
    // Twelve rows at five a page make pages of 5, 5 and 2.
    app.settings.LimitNum = 5;
    TFormFixdata_Vegyianyagok* f = open();
    EXPECT_EQ(f->SortField(), QStringLiteral("nev"));
    EXPECT_TRUE(f->DBGrid->titleBold(QStringLiteral("nev")));
    EXPECT_EQ(keysShown(f), (QStringList{"12", "11", "10", "9", "8"}));

    f->DBGrid->onTitleClick(QStringLiteral("vegyianyag_kod"));
    EXPECT_TRUE(f->DBGrid->titleBold(QStringLiteral("vegyianyag_kod")));
    EXPECT_FALSE(f->DBGrid->titleBold(QStringLiteral("nev")));
    EXPECT_EQ(keysShown(f), (QStringList{"1", "2", "3", "4", "5"}));
    f->SpeedButton_Of_Next->click();
    EXPECT_EQ(keysShown(f), (QStringList{"6", "7", "8", "9", "10"}));
    f->SpeedButton_Of_Last->click();
    EXPECT_EQ(keysShown(f), (QStringList{"11", "12"}));
    // Another title does nothing.
    f->DBGrid->onTitleClick(QStringLiteral("cas"));
    EXPECT_EQ(f->SortField(), QStringLiteral("vegyianyag_kod"));

    // The next showing is in name order again, on page 1.
    f->close();
    f = open();
    EXPECT_EQ(f->SortField(), QStringLiteral("nev"));
    EXPECT_TRUE(f->DBGrid->titleBold(QStringLiteral("nev")));
    EXPECT_FALSE(f->DBGrid->titleBold(QStringLiteral("vegyianyag_kod")));
    EXPECT_EQ(keysShown(f), (QStringList{"12", "11", "10", "9", "8"}));
    f->close();
}

TEST_F(Chemicals, DangerSymbolsAndGhsCodesAppend)
{
    conn().exec(QStringLiteral("insert into fixdata_vegyianyag (nev) values ('Aceton')"));
    TFormFixdata_Vegyianyagok* f = open();
    QTest::mouseDClick(f->PanelHelp->cell(QStringLiteral("Xn")), Qt::LeftButton);
    QTest::mouseDClick(f->PanelHelp->cell(QStringLiteral("GHS07")), Qt::LeftButton);
    // Each code is appended with a comma and a space after it, while "-" appends nothing.
    EXPECT_EQ(f->ZQueryVegyianyag.fieldByName(QStringLiteral("veszely")).asString(), QStringLiteral("Xn, GHS07, "));
    QTest::mouseDClick(f->PanelHelp->cell(QStringLiteral("-")), Qt::LeftButton);
    EXPECT_EQ(f->ZQueryVegyianyag.fieldByName(QStringLiteral("veszely")).asString(), QStringLiteral("Xn, GHS07, "));
    // veszely holds 100 characters here: a full field is cut, the post succeeds.
    f->ZQueryVegyianyag.fieldByName(QStringLiteral("veszely")).setValue(QString(98, QLatin1Char('E')));
    // 98 characters plus "T+, " would be 102; the cut at 100 drops just the separator and leaves
    // "T+" whole.
    QTest::mouseDClick(f->PanelHelp->cell(QStringLiteral("T+")), Qt::LeftButton);
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select veszely from fixdata_vegyianyag")).toString(), QString(98, QLatin1Char('E')) + QStringLiteral("T+"));
    EXPECT_EQ(f->PanelHelp->cells().size(), 20);   // ten danger symbols, nine pictograms and "-"
    f->close();
}

TEST_F(Chemicals, PickerReturnsTheTextsOfTheRow)
{
    conn().exec(QStringLiteral("insert into fixdata_vegyianyag (nev, cas, euszam, veszely, r_mondat) "
                               "values ('Aceton', '67-64-1', '200-662-2', 'F, Xi, ', 'R11')"));
    TFormFixdata_Vegyianyagok* f = open(true);
    // The row has no S text, so a value left from before must be replaced by an empty one.
    f->SelectedSMondat = QStringLiteral("régi");
    f->SpeedButtonSelectedClick();
    EXPECT_EQ(f->SelectResult, 0);
    EXPECT_EQ(f->SelectedNev, QStringLiteral("Aceton"));
    EXPECT_EQ(f->SelectedCas, QStringLiteral("67-64-1"));
    EXPECT_EQ(f->SelectedEuszam, QStringLiteral("200-662-2"));
    EXPECT_EQ(f->SelectedVeszely, QStringLiteral("F, Xi, "));
    EXPECT_EQ(f->SelectedRMondat, QStringLiteral("R11"));
    EXPECT_EQ(f->SelectedSMondat, QString());
    f = open(true);
    f->SpeedButtonSelectCloseClick();
    // Closing without a choice gives 1, where a selection gave 0.
    EXPECT_EQ(f->SelectResult, 1);
}

TEST_F(Chemicals, FormsAreRegisteredAndRowsBuiltIn)
{
    for (const char* name : {"TFormFixdata_Eve", "TFormVegyi_Minta", "TFormFixdata_Vegyianyagok"}) {
        EXPECT_TRUE(app.forms().has(QLatin1String(name))) << name;
        EXPECT_NE(app.forms().form(QLatin1String(name)), nullptr) << name;
    }
    // The built-in rows: the eight equipment groups and chemicals with their numbers.
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem where szulo")).toInt(), 8);
    EXPECT_EQ(risk::GhsPixmap(1, 32).isNull(), false);
}

} // namespace
