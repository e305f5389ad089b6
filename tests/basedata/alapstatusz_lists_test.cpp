// The fixed lists of the base-status form against their own shape and
// against the columns they are stored in.
#include "basedata/alapstatusz_lists.h"
#include "platform/db/query.h"
#include "support/test_database.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace basedata;

// Reads the column types from the database catalog anew for each test, so the tests compare the
// lists with the real table and not with a second copy of its widths. The lookups end in sets and
// maps keyed by column name, the same names the lists carry.
class BaseStatusLists : public testsupport::DatabaseTest {
protected:
    // Declared width of every varchar column of dolgozo_alap, and the booleans.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // check for it before it uses the connection.
        if (HasFatalFailure())
            return;
        db::Query columns(&conn());
        columns.setSql(QStringLiteral("select column_name, data_type, character_maximum_length\n"
                                      "from information_schema.columns\nwhere table_name = 'dolgozo_alap'"));
        columns.open();
        for (columns.first(); !columns.eof(); columns.next()) {
            const QString name = columns.fieldByName(QStringLiteral("column_name")).asString();
            const QString type = columns.fieldByName(QStringLiteral("data_type")).asString();
            // Columns of other types are dropped. Looking one of them up in widths later gives 0,
            // so a list tied to a column that is not varchar fails its width check.
            if (type == QLatin1String("boolean"))
                booleans.insert(name);
            else if (type == QLatin1String("character varying"))
                widths.insert(name, int(columns.fieldByName(QStringLiteral("character_maximum_length")).asInteger()));
        }
        // A query for a table that does not exist in the catalog returns no rows and no error.
        // Stopping here gives one clear failure where otherwise every width comparison would fail
        // against 0.
        ASSERT_FALSE(widths.isEmpty());
    }
    // Length of the longest item in QString units, not bytes: "ép" counts as 2 although it takes 3
    // bytes in UTF-8. That matches a varchar limit, which counts characters. An empty list gives
    // 0.
    static int longest(const QStringList& items)
    {
        int n = 0;
        for (const QString& s : items)
            n = std::max(n, int(s.size()));
        return n;
    }
    // Column name to declared length in characters; value() answers 0 for a name that is not here.
    QHash<QString, int> widths;
    QSet<QString> booleans;
};

TEST_F(BaseStatusLists, FindingsHaveTheirItemsAndFitTheirColumns)
{
    // The rows stand in the order of FindingLists(), because the loop pairs the two by index. A
    // new list in the middle needs its row at the same place. Texts are compared exactly, so the
    // space at the end of "crepitatio " counts.
    const struct {
        const char* column;
        int items;
        const char* first;
        const char* last;
    } expected[] = {
        {"mirigyek", 3, "norm tapintatú mirigyek, pajzsmirigy, benne göb nem tapintható", "pajzsmirigy állományában göbök tapinthatóak"},
        {"bor", 9, "normális", "repedezett"},
        {"nyalkahartya", 4, "kp. vértelt", "nyálkahártya sérülés"},
        {"szajureg", 4, "normális", "aphta"},
        {"nyelv", 4, "nedves", "vörös, gyulladt, érzékeny"},
        {"garat", 4, "ép", "ödémás garatképletek"},
        {"fogazat", 6, "ép", "szúvas"},
        {"vizenyo", 4, "ödéma nem látható", "ödéma a sakrum felett"},
        {"erzekszervek", 4, "látás, hallás, szaglás eltérés nélkül", "súgott beszédet 5 méterről nem hallja"},
        {"erek", 3, "nyaki erek fölött zörej nem hallható, alsó végtagokon a tapintható helyeken normális",
         "arteria tibialis posterior nem tapintható"},
        {"sziv", 5, "tiszta ritmusos szívhangok, zörej nem hallható", "arrhythmia"},
        {"mellkas", 4, "részarányos", "„tyúk” mell"},
        {"tudo", 5, "puha, sejtes alaplégzés", "crepitatio "},
        {"idegrendszer", 2, "tudat tiszta, éber, pszichésen gondolatai rendezettek", "inreflexek kiválthatók"},
        {"emlo", 4, "nemnek, kornak, alkatnak megfelelő", "neoplazmára gyanús csomó tapintható"},
        {"has", 3,
         "a has a mellkas szintjében a hasfal izomzata nem feszes, puha áttapintható, a hasban kóros elváltozás nem észlelhető",
         "máj nem tapintható"},
        {"rektalis", 4, "vizsgálatot nem végeztünk", "rectumban ujjal elérhető magasságban kóros resistentia tapintható"},
        {"mozgasszervek", 5, "alakilag, funkcionálisan épek", "a csukló mozgástartománya jelentősen beszűkült"},
        {"ekg", 12, "Sinus ritmus, kp. tengelyállás, norm. vez. idők norm. kamrai repol", "repolarizáció zavar"},
        {"szem_szinlatas", 9, "normális", "monochromasia - autoszomális"},
    };
    const QVector<FindingList>& lists = FindingLists();
    // Fatal on purpose: the loop runs over lists but also indexes expected, and a longer list
    // would read past the end of the array.
    ASSERT_EQ(lists.size(), int(std::size(expected)));
    for (int i = 0; i < lists.size(); ++i) {
        const FindingList& l = lists[i];
        const auto& e = expected[i];
        EXPECT_EQ(l.column, QLatin1String(e.column));
        EXPECT_EQ(l.items.size(), e.items) << e.column;
        // The literals hold accented letters in UTF-8, so they go through fromUtf8; QLatin1String
        // would turn each byte into a letter of its own. It is enough for the plain ASCII column
        // names.
        EXPECT_EQ(l.items.first(), QString::fromUtf8(e.first)) << e.column;
        EXPECT_EQ(l.items.last(), QString::fromUtf8(e.last)) << e.column;
        // A set folds equal strings together, so it is smaller than the list as soon as one item
        // occurs twice. Items that differ only in case or spaces count as different.
        EXPECT_EQ(QSet<QString>(l.items.begin(), l.items.end()).size(), l.items.size()) << e.column << " has a duplicate";
        EXPECT_TRUE(l.label.endsWith(QLatin1Char(':'))) << e.column;
        // The stated width is the column's, and every suggested text fits it.
        EXPECT_EQ(widths.value(l.column), l.width) << e.column;
        // The line above ties l.width to the database, so fitting l.width means fitting the
        // column.
        EXPECT_LE(longest(l.items), l.width) << e.column;
        // The rectal finding has two texts that count as normal, its first item "vizsgálatot nem
        // végeztünk" and the one after it. Every other list has just its first, for example
        // "normális" for bor. The order of the items therefore carries meaning.
        const QStringList normal = l.column == QLatin1String("rektalis") ? QStringList{l.items[0], l.items[1]}
                                                                         : QStringList{l.items[0]};
        EXPECT_EQ(l.normalTexts(), normal) << e.column;
    }
}

TEST_F(BaseStatusLists, RiskBoxesNameBooleanColumnsOnce)
{
    const QVector<RiskBox>& risks = RiskBoxes();
    const QVector<RiskBox>& chemicals = ChemicalBoxes();
    EXPECT_EQ(risks.size(), 36);
    EXPECT_EQ(chemicals.size(), 29);
    EXPECT_EQ(risks.first().column, QStringLiteral("f_konnyu"));
    EXPECT_EQ(risks.first().hint, QStringLiteral("A könnyűmunka legnagyobb munkaenergia-forgalom értéke: 11,0 KJ/min"));
    EXPECT_EQ(risks.last().caption, QStringLiteral("Gombák"));
    EXPECT_EQ(chemicals.first().caption, QStringLiteral("Arzén és vegyületei"));
    EXPECT_EQ(chemicals.last().column, QStringLiteral("k_etileno"));
    // Lookup goes by column name and yields a pointer to the box. The space at the end of the
    // caption belongs to the expected text.
    EXPECT_EQ(RiskBoxOf(QStringLiteral("m_ultraibolya"))->caption, QStringLiteral("Ultraibolya, infravörös, egyéb nem ionizálós "));
    // One pair of sets serves both lists, so a column or caption shared between a risk and a
    // chemical is noticed as well as a repeat within one list.
    QSet<QString> columns, captions;
    for (const QVector<RiskBox>* boxes : {&risks, &chemicals}) {
        for (const RiskBox& b : *boxes) {
            // Fails for a misspelt column and also for one that exists with another type, since
            // booleans holds only the boolean columns.
            EXPECT_TRUE(booleans.contains(b.column)) << qPrintable(b.column);
            EXPECT_FALSE(b.caption.isEmpty()) << qPrintable(b.column);
            columns.insert(b.column);
            captions.insert(b.caption);
        }
    }
    // 36 risks and 29 chemicals make 65; one repeated name would leave 64. Adding a box means
    // changing the count of its list and both totals.
    EXPECT_EQ(columns.size(), 65);
    EXPECT_EQ(captions.size(), 65);
    // Every epidemiological area is there.
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(columns.contains(QStringLiteral("be_jarvany_0%1").arg(i)));
}

TEST_F(BaseStatusLists, AgentKindAndVerdictListsFitTheirColumns)
{
    // Here column is a stem: each agent group is stored in three columns, and the loop below
    // appends the endings.
    const struct {
        AgentGroup group;
        const char* column;
        int items;
        const char* first;
        const char* last;
    } agents[] = {
        {AgentGroup::Bacteria, "b_bakterium_szov", 151, "Actinobacillus actinomycetemcomitans", "Yersinia spp."},
        {AgentGroup::Viruses, "b_virus_szov", 127, "Absettarov", "Yatapox vírus (Tana & Yaba)"},
        {AgentGroup::Parasites, "b_parazita_szov", 68, "Acanthamoeba castellani", "Wuchereria bancfofti"},
        {AgentGroup::Fungi, "b_gomba_szov", 26, "Aspergillus fumigatus", "Trichophyton spp."},
    };
    for (const auto& a : agents) {
        const QStringList& items = AgentList(a.group);
        EXPECT_EQ(items.size(), a.items) << a.column;
        EXPECT_EQ(items.first(), QString::fromUtf8(a.first)) << a.column;
        EXPECT_EQ(items.last(), QString::fromUtf8(a.last)) << a.column;
        EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), items.size()) << a.column << " has a duplicate";
        // For the viruses this checks b_virus_szov, b_virus_szov2 and b_virus_szov3, so the
        // longest name has to fit the narrowest of the three. A missing column has width 0 and
        // fails.
        for (const char* suffix : {"", "2", "3"})
            EXPECT_LE(longest(items), widths.value(QLatin1String(a.column) + QLatin1String(suffix))) << a.column << suffix;
    }
    // The virus list keeps its one empty item (a blank choice) where it stands.
    const QStringList& viruses = AgentList(AgentGroup::Viruses);
    // A null QString equals an empty one, so this finds the blank item whichever way it was made.
    EXPECT_EQ(viruses.count(QString()), 1);
    // Pins the place of the blank by the item just before it, "Kuru " with its space at the end.
    EXPECT_EQ(viruses.at(viruses.indexOf(QString()) - 1), QStringLiteral("Kuru "));

    const struct {
        const QStringList& items;
        const char* column;
        int count;
        const char* first;
        const char* last;
    } lists[] = {
        {ExaminationKinds(), "vizsgalatfajta", 26, "Előzetes munkaköri", "Egyéb"},
        {FitnessVerdicts(), "alkalmas", 10, "alkalmas", "ideiglenesen nem foglalkoztatható"},
        {EyeCharts(), "szem_tabla", 2, "Ishihara táblával nézve", "Velhagen táblával nézve"},
    };
    // The same checks as for the agents, but with a single column for each list. EyeCharts has two
    // items, so its first and last text cover it whole.
    for (const auto& l : lists) {
        EXPECT_EQ(l.items.size(), l.count) << l.column;
        EXPECT_EQ(l.items.first(), QString::fromUtf8(l.first)) << l.column;
        EXPECT_EQ(l.items.last(), QString::fromUtf8(l.last)) << l.column;
        EXPECT_EQ(QSet<QString>(l.items.begin(), l.items.end()).size(), l.items.size()) << l.column;
        EXPECT_LE(longest(l.items), widths.value(QLatin1String(l.column))) << l.column;
    }
    // The kinds the examination forms select base statuses by.
    for (const char* kind : {"Gépjárművezetői", "Fegyverviselési", "Foglalkoztathatóság", "Belvízi hajós",
                             "Kedvtelési célú vízíjármű", "Kishajó vezetői", "Sporthajó", "Vizsgálatkérés",
                             "Sürgős ellátás", "Védőoltások", "Szakrendelésre utalás"})
        EXPECT_TRUE(ExaminationKinds().contains(QString::fromUtf8(kind))) << kind;
}

} // namespace
