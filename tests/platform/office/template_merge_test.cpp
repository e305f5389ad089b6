// Markers of a rich-text template replaced by the values of named datasets.
#include "platform/db/memtable.h"
#include "platform/office/template_merge.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using office::mergeTemplate;

// One open dataset with a single row and one that is never opened. The map holds the addresses of
// the two members, which live as long as the fixture. Each test gets a fixture of its own, so a
// changed row does not reach the next test.
class TemplateMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        partner.addField(QStringLiteral("nev"), db::FieldType::Text, 80);
        partner.addField(QStringLiteral("cim"), db::FieldType::Text, 80);
        partner.addField(QStringLiteral("email"), db::FieldType::Text, 100);
        partner.addField(QStringLiteral("datum_szkezdete"), db::FieldType::Date);
        // The values follow the order of the fields: cim is a null string and email a null
        // variant, and both must merge as empty text.
        partner.setOpenRows({{QStringLiteral("Kovács Kft."), QString(), QVariant(), QDate(2024, 3, 5)}});
        partner.open();
        closed.addField(QStringLiteral("feosztaly"), db::FieldType::Text, 1);
        datasets = {{QStringLiteral("PARTNER"), &partner}, {QStringLiteral("FEOSZTALY"), &closed}};
    }

    // Gives the text after merging; the number of markers that mergeTemplate returns is checked in
    // other tests.
    QString merged(const QString& text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        mergeTemplate(doc, datasets);
        return doc.toPlainText();
    }

    db::MemTable partner, closed;
    office::MergeDatasets datasets;
};

TEST_F(TemplateMergeTest, MarkersPairLeftToRight)
{
    const QString err = office::mergeErrorText();
    // Tildes pair strictly from the left. In "kb. ~5 perc, ~PARTNER.NEV~" the first two enclose "5
    // perc, ", which names no field and gives the error text; the third has no partner left, so
    // "PARTNER.NEV~" stays as typed. A marker over two paragraphs is replaced whole, paragraph
    // break included.
    const struct {
        const char* name;
        QString text, expected;
    } cases[] = {
        {"a marker", QStringLiteral("Cég: ~PARTNER.NEV~."), QStringLiteral("Cég: Kovács Kft..")},
        {"blanks and lower case", QStringLiteral("~ partner . nev ~"), QStringLiteral("Kovács Kft.")},
        {"marker at 0 and at the very end", QStringLiteral("~PARTNER.NEV~ és ~PARTNER.NEV~"),
         QStringLiteral("Kovács Kft. és Kovács Kft.")},
        {"null and empty give the empty text", QStringLiteral("[~PARTNER.EMAIL~][~PARTNER.CIM~]"), QStringLiteral("[][]")},
        {"a date", QStringLiteral("~PARTNER.DATUM_SZKEZDETE~"), QStringLiteral("2024.03.05.")},
        {"unknown dataset", QStringLiteral("~TULAJ.NEV~"), err},
        {"unknown field", QStringLiteral("~PARTNER.NEVE~"), err},
        {"no dot", QStringLiteral("~NEV~"), err},
        {"empty marker", QStringLiteral("a~~b"), QStringLiteral("a") + err + QStringLiteral("b")},
        {"a closed dataset", QStringLiteral("~FEOSZTALY.FEOSZTALY~"), err},
        {"accented letters are not upper-cased", QStringLiteral("~partnér.nev~"), err},
        {"a stray tilde pairs with the next one", QStringLiteral("kb. ~5 perc, ~PARTNER.NEV~"),
         QStringLiteral("kb. ") + err + QStringLiteral("PARTNER.NEV~")},
        {"a lone tilde stays", QStringLiteral("~PARTNER.NEV~ ~ vége"), QStringLiteral("Kovács Kft. ~ vége")},
        {"no markers", QStringLiteral("Semmi."), QStringLiteral("Semmi.")},
        {"a marker over two paragraphs", QStringLiteral("~PARTNER.\nNEV~ x"), err + QStringLiteral(" x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(merged(c.text), c.expected);
    }
}

TEST_F(TemplateMergeTest, AValueThatReadsLikeAMarkerIsNotMergedAgain)
{
    partner.edit();
    partner.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("~PARTNER.NEV~"));
    partner.post();
    // The value put in brings two tildes of its own. Were it scanned again, they would pair with
    // each other or with the second marker. The null cim leaves nothing after "és ".
    EXPECT_EQ(merged(QStringLiteral("~PARTNER.NEV~ és ~PARTNER.CIM~")), QStringLiteral("~PARTNER.NEV~ és "));
}

TEST_F(TemplateMergeTest, TheValueTakesTheOpeningTildesFormat)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText(QStringLiteral("Név: "));
    c.insertText(QStringLiteral("~PARTNER."), bold);   // the marker split across two runs
    c.insertText(QStringLiteral("NEV~"), italic);
    c.insertText(QStringLiteral(" vége"));
    EXPECT_EQ(mergeTemplate(doc, datasets), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Név: Kovács Kft. vége"));
    QTextCursor at(&doc);
    // A cursor reports the format of the character before it, so position 6 is the "K" after "Név:
    // ". The next two positions look at the last character of the value and at the "v" after it.
    at.setPosition(6);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(at.charFormat().fontItalic());
    at.setPosition(QStringLiteral("Név: Kovács Kft.").size());
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(QStringLiteral("Név: Kovács Kft. v").size());
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TemplateMergeTest, TenThousandMarkers)
{
    QString text;
    // Even turns add a marker without a dot, which becomes the error text, and odd turns a good
    // one: 5000 of each.
    for (int i = 0; i < 10000; ++i)
        text += (i % 2 ? QStringLiteral("~PARTNER.NEV~, ") : QStringLiteral("~X~\n"));
    QTextDocument doc;
    doc.setPlainText(text);
    // Markers that end as the error text are counted too.
    EXPECT_EQ(mergeTemplate(doc, datasets), 10000);
    const QString out = doc.toPlainText();
    EXPECT_EQ(out.count(QStringLiteral("Kovács Kft., ")), 5000);
    EXPECT_EQ(out.count(office::mergeErrorText()), 5000);
    EXPECT_FALSE(out.contains(QLatin1Char('~')));
}

} // namespace
