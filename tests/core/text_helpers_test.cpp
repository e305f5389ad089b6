/*
 * Checks the text helpers for capitals, dotted numbers, joined address parts, dates, spreadsheet
 * columns and TAJ numbers, mostly with tables of input and expected output. Plain string functions
 * go through expectAll; the others have loops of their own. The TAJ test records message boxes
 * with a ui::Script, and the last test binds an edit control to an in-memory table to see when a
 * typed name is changed.
 */
#include "core/texthelpers.h"
#include "platform/db/memtable.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

// Takes helpers of the form QString to QString. Both texts are read as UTF-8, and a failure prints
// the input to show which case it was.
void expectAll(QString (*fn)(const QString&), std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(fn(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(TextHelpers, UpperCaseHuMapsTheHungarianPairsAndAsciiOnly)
{
    expectAll(core::UpperCaseHu, {
        {"óra", "ÓRA"},
        {"őrző", "ŐRZŐ"},
        {"árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"},
        {"Ügy-Ős 12.", "ÜGY-ŐS 12."},
        {"äçñ", "äçñ"},   // other accented letters stay as they are
        {"", ""},
    });
}

TEST(TextHelpers, CapitalizeWordsRaisesTheFirstLetterOfEachWordOnly)
{
    // A space or a hyphen starts a new word. The other letters are not lowered, so "eMIL" becomes
    // "EMIL", and spaces are kept, even double or leading ones.
    expectAll(core::CapitalizeWords, {
        {"kiss-úr ágnes", "Kiss-Úr Ágnes"},
        {"eMIL", "EMIL"},
        {"nagy  éva", "Nagy  Éva"},
        {" őz", " Őz"},
        {"", ""},
    });
}

TEST(TextHelpers, CapitalizeFirstTrimsAndRaisesTheFirstLetter)
{
    // Unlike CapitalizeWords, this one trims the ends and leaves the second word alone.
    expectAll(core::CapitalizeFirst, {
        {"  éva  ", "Éva"},
        {"   ", ""},
        {"", ""},
        {"ödön péter", "Ödön péter"},
    });
}

TEST(TextHelpers, PadDottedNumberAndReverseString)
{
    // Each part between dots is padded to two digits and gets a dot after it, while an empty part
    // stays empty but still gets its dot. So "7." has the parts "7" and "" and gives "07..", and
    // an empty text is one empty part and gives ".".
    expectAll(core::PadDottedNumber, {
        {"1.12.3", "01.12.03."},
        {"", "."},
        {"10", "10."},
        {"1..2", "01..02."},
        {"7.", "07.."},
    });
    expectAll(core::ReverseString, {
        {"abc", "cba"},
        {"", ""},
        {"ő ű", "ű ő"},
    });
}

// Place and date, and the parts of an address, from the parts that exist:
// no separator stands alone when a part is empty.
TEST(TextHelpers, JoinedPartsLeaveOutTheEmptyOnes)
{
    // Parts are trimmed before they are judged, so one made of spaces counts as empty and "Fő út
    // 1. " loses its last space.
    const struct {
        QStringList parts;
        const char* expected;
    } cases[] = {
        {{"Szeged", "2026. 12. 18."}, "Szeged, 2026. 12. 18."},
        {{"", "2026. 12. 18."}, "2026. 12. 18."},
        {{"Szeged", ""}, "Szeged"},
        {{"  ", ""}, ""},
        {{"6720", "", "Fő út 1. "}, "6720, Fő út 1."},
        {{"", "", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::JoinPresent(c.parts), QString::fromUtf8(c.expected)) << c.parts.join('|').toStdString();
    EXPECT_EQ(core::AddressLine("", "Szeged", "Fő út 1."), QStringLiteral("Szeged, Fő út 1."));
    EXPECT_EQ(core::PlaceDateLine("", "2026. 12. 18."), QStringLiteral("2026. 12. 18."));

    // A date field prints as DateToText, other fields as their text, null as nothing.
    db::MemTable t;
    t.addField(QStringLiteral("datum"), db::FieldType::Date);
    t.addField(QStringLiteral("nev"), db::FieldType::Text);
    t.open();
    t.insert();
    t.fieldByName(QStringLiteral("datum")).setValue(QDate(2026, 3, 1));
    t.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Kiss Anna"));
    t.post();
    EXPECT_EQ(core::PrintedText(&t.fieldByName(QStringLiteral("datum"))), QStringLiteral("2026. 03. 01."));
    EXPECT_EQ(core::PrintedText(&t.fieldByName(QStringLiteral("nev"))), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(core::PrintedText(nullptr), QString());
}

TEST(TextHelpers, DateToTextWritesThePrintedFormat)
{
    const struct {
        QDate date;
        const char* expected;
    } cases[] = {
        {QDate(2024, 3, 5), "2024. 03. 05."},
        {QDate(2001, 1, 1), "2001. 01. 01."},
        {QDate(), ""},
        {QDate(1899, 12, 30), ""},   // day zero of migrated data: no date
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::DateToText(c.date), QString::fromUtf8(c.expected)) << c.date.toString().toStdString();
}

TEST(TextHelpers, ExcelColumnNames)
{
    // The index starts at 0 and the letters have no zero digit. 78 is 3 * 26 + 0, which gives C
    // and A; 701 is the last name with two letters, so 702 starts at AAA.
    const struct {
        int index;
        const char* expected;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {78, "CA"}, {155, "EZ"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases)
        EXPECT_EQ(core::ExcelColumnName(c.index), QLatin1String(c.expected)) << c.index;
}

TEST(TextHelpers, TajCheckDigitAndFormat)
{
    // Spaces and hyphens do not count towards the nine digits. With the weights 7 and 3 in turn,
    // 12345678 gives 7+6+21+12+35+18+49+24 = 172, and 10 - 2 = 8 is the ninth digit required;
    // 123456789 fails because it ends in 9. A wrong length is refused silently, while nine
    // characters with a letter among them bring up the message.
    const struct {
        const char* taj;
        bool valid;
        bool message;
    } cases[] = {
        {"111 111 110", true, false},    // sum 40, r 0, check digit 0
        {"111-111-110", true, false},
        {"123456788", true, false},      // sum 172, r 2, check digit 8
        {"111111111", false, false},
        {"123456789", false, false},
        {"12345678", false, false},      // eight digits: no check, no message
        {"1234567890", false, false},
        {"12345678X", false, true},
        {"1a1 111 110", false, true},
    };
    for (const auto& c : cases) {
        // A new script for each case, so that shown() holds the messages of this case alone.
        ui::Script script;
        ui::ScriptScope scope(script);
        EXPECT_EQ(core::IsValidTaj(QString::fromUtf8(c.taj)), c.valid) << c.taj;
        if (c.message) {
            ASSERT_EQ(script.shown().size(), 1) << c.taj;
            EXPECT_EQ(script.shown().first().text,
                      QStringLiteral("Az érték nem konvertálható számmá az ellenőrzés érdekében!"));
        } else {
            EXPECT_TRUE(script.shown().isEmpty()) << c.taj;
        }
    }

    // The separator is the one to remove from the input; the output is joined with hyphens in
    // groups of three. Both hyphens are written even when digits are missing, so "12345" gives
    // "123-45-" and an empty text "--".
    const struct {
        const char* separator;
        const char* text;
        const char* expected;
    } formats[] = {
        {"-", "111-111-110", "111-111-110"},
        {"*", "111111110", "111-111-110"},
        {" ", "123 456 789", "123-456-789"},
        {"-", "12345", "123-45-"},
        {"*", "", "--"},
    };
    for (const auto& f : formats)
        EXPECT_EQ(core::FormatTaj(QLatin1String(f.separator), QLatin1String(f.text)), QLatin1String(f.expected))
            << f.separator << " " << f.text;
}

// A one-row table with a name being typed, as CapitalizeFieldOnExit sees it.
class NameTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("nev"), db::FieldType::Text, 40);
        table.open();
        table.append();
        table.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("kovács"));
        // Posting ends the edit, so each test starts with a stored row in browse state.
        table.post();
        edit.setDataSource(&source);
        edit.setDataField(QStringLiteral("nev"));
    }
    QString stored() const { return table.fieldByName(QStringLiteral("nev")).asString(); }

    // The source points to the table and the edit to the source, so they are declared in this
    // order and destroyed in reverse.
    db::MemTable table;
    db::DataSource source{&table};
    ui::DbEdit edit;
};

TEST_F(NameTable, CapitalizeFieldOnExitOnlyWhileEditing)
{
    core::CapitalizeFieldOnExit(edit);   // browsing: left alone
    EXPECT_EQ(stored(), QStringLiteral("kovács"));

    // CapitalizeWords keeps outer spaces, yet here they are gone: leaving the field trims the name
    // as well, and a name of spaces becomes empty.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  kiss-úr ágnes ", "Kiss-Úr Ágnes"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The row must be in edit state, both to take the typed value and for the helper to act on
        // it.
        table.edit();
        table.fieldByName(QStringLiteral("nev")).setValue(QString::fromUtf8(c.typed));
        core::CapitalizeFieldOnExit(edit);
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored)) << c.typed;
        // Drops the change, so the next case starts again from the posted "kovács".
        table.cancel();
    }
}

} // namespace
