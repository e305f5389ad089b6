// Every printout of the program keeps inside its page and its boxes: each
// registered form is opened on a database whose rows hold the longest values
// their columns allow (memos with line breaks), each of its printouts is
// started as the user starts it (the print panel's choices, else F5), and on
// every page of every document handed to the preview each drawn text lies
// inside the printable area and overlaps no other text. The same round with
// the texts empty finds no separator that an empty value leaves standing.
#include "core/printpanel.h"
#include "platform/report/document.h"
#include "support/preview_capture.h"
#include "support/test_database.h"
#include "tour/form_tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// Columns whose values steer what a form does (logins, kinds, types, journal
// links, audit stamps): they keep the sample's values.
const char* const SteeringColumns =
    "'felhasznalo', 'jelszo', 'group_name', 'statusz', 'vizsgalatfajta', 'nyomtatvany', 'naploszam', 'okmany',"
    " 'c_userid', 'm_userid', 'c_time', 'm_time', 'allampolgar', 'user_group_name'";

// One more row in each table a printout reads, tied to the second sample
// employee (the employee form's first row) and to a visit of the kind its form
// links to; every flag set, every text column at its longest.
void addRowsForEveryPrintout(db::Connection& c)
{
    c.executeScript(QStringLiteral(
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,"
        "  vizsgalatfajta, alkalmas, oltas, beutalo) values"
        "  (1, 1, 2, '20260302/1', '2026-03-02', 'Foglalkoztathatóság', 'alkalmas', false, false),"
        "  (1, 1, 2, '20260302/2', '2026-03-02', 'Gépjárművezetői', 'alkalmas', false, false),"
        "  (1, 1, 2, '20260302/3', '2026-03-02', 'Belvízi hajós', 'alkalmas', false, false),"
        "  (1, 1, 2, '20260302/4', '2026-03-02', 'Fegyverviselési', 'alkalmas', false, false),"
        "  (1, 1, 2, '20260302/5', '2026-03-02', 'Védőoltások', 'alkalmas', true, false),"
        "  (1, 1, 2, '20260302/6', '2026-03-02', 'Vizsgálatkérés', 'alkalmas', false, false),"
        "  (1, 1, 2, '20260302/7', '2026-03-02', 'Szakrendelésre utalás', 'alkalmas', false, true),"
        "  (1, 1, 2, '20260302/8', '2026-03-02', 'Egyéb', 'alkalmas', false, false);"
        "drop table if exists visit_of;"
        "create temporary table visit_of (tbl text primary key, kind text);"
        "insert into visit_of values ('dolgozo_foglalkoz', 'Foglalkoztathatóság'), ('dolgozo_gepalk', 'Gépjárművezetői'),"
        "  ('dolgozo_hajos', 'Belvízi hajós'), ('dolgozo_hajos_ny', 'Belvízi hajós'), ('dolgozo_lofalk', 'Fegyverviselési'),"
        "  ('dolgozo_oltas', 'Védőoltások'), ('dolgozo_oltas_ny', 'Védőoltások'),"
        "  ('dolgozo_bakter', 'Vizsgálatkérés'), ('dolgozo_beutalo', 'Szakrendelésre utalás'),"
        "  ('dolgozo_egyebalk', 'Egyéb'), ('dolgozo_labor', 'Egyéb'), ('dolgozo_exp', 'Egyéb'),"
        "  ('dolgozo_kepernyo', 'Egyéb'), ('dolgozo_tanfolyam', 'Egyéb'), ('dolgozo_ellatas', 'Egyéb');"
        "do $$\n"
        "declare\n"
        "  t text; cols text; vals text; r record; v text; visit text;\n"
        "  tables text[] := array['dolgozo_mutet', 'dolgozo_allergia', 'dolgozo_spirometria', 'dolgozo_audio',"
        "    'dolgozo_gyogyszer', 'dolgozo_panasz', 'dolgozo_csalad', 'dolgozo_ellatas', 'dolgozo_foglalkoz',"
        "    'dolgozo_gepalk', 'dolgozo_lofalk', 'dolgozo_hajos', 'dolgozo_hajos_ny', 'dolgozo_egyebalk', 'dolgozo_labor',"
        "    'dolgozo_labor_ver', 'dolgozo_labor_vizelet', 'dolgozo_oltas', 'dolgozo_oltas_ny', 'dolgozo_bakter',"
        "    'dolgozo_exp', 'dolgozo_exp_bio', 'dolgozo_kepernyo', 'dolgozo_tanfolyam', 'egyeb_szerzodes',"
        "    'partner_kapcsolat', 'kockazat_felmero', 'kockazat_felmeroeve', 'kockazat_felmeropszicho',"
        "    'kockazat_felmerovegyi', 'kockazat_pszelemzes', 'kockazat_pszelemzespont', 'biokockazat', 'biokockazat_pont',"
        "    'vegyianyag_kockazat', 'vegyianyag_kockazat_pont', 'fixdata_rendelok'];\n"
        "begin\n"
        "  foreach t in array tables loop\n"
        "    select kind into visit from visit_of where tbl = t;\n"
        "    cols := ''; vals := '';\n"
        "    for r in select column_name, data_type from information_schema.columns\n"
        "             where table_schema = 'public' and table_name = t\n"
        "               and coalesce(column_default, '') not like 'nextval%' order by ordinal_position loop\n"
        "      v := case\n"
        "        when r.column_name ~ '_akod$' then coalesce((select dolgozo_alap_kod::text from dolgozo_alap\n"
        "               where dolgozo_alap_dkod = 2 and vizsgalatfajta = visit limit 1), 'null')\n"
        "        when r.column_name ~ '_dkod$' and r.data_type = 'integer' then '2'\n"
        "        when r.data_type in ('integer', 'smallint', 'bigint', 'numeric', 'double precision', 'real') then '1'\n"
        "        when r.data_type = 'boolean' then 'true'\n"
        "        when r.data_type = 'date' then '''2026-03-02'''\n"
        "        when r.data_type like 'timestamp%' then 'now()'\n"
        "        when r.data_type in ('character varying', 'text', 'character') then '''x'''\n"
        "        else 'null' end;\n"
        "      cols := cols || case when cols = '' then '' else ', ' end || quote_ident(r.column_name);\n"
        "      vals := vals || case when vals = '' then '' else ', ' end || v;\n"
        "    end loop;\n"
        "    begin\n"
        "      execute format('insert into %I (%s) values (%s)', t, cols, vals);\n"
        "    exception when others then raise notice 'no row in %: %', t, sqlerrm;\n"
        "    end;\n"
        "  end loop;\n"
        "end $$;"
        // One referral of each of the seven types.
        "insert into dolgozo_beutalo (dolgozo_beutalo_pkod, dolgozo_beutalo_tkod, dolgozo_beutalo_dkod, dolgozo_beutalo_akod,"
        "  naploszam, nyomtatvany, datum_kelt)"
        "  select 1, 1, 2, (select dolgozo_alap_kod from dolgozo_alap where vizsgalatfajta = 'Szakrendelésre utalás'),"
        "    '20260302/7', n::text, '2026-03-02' from generate_series(1, 7) n;"));
}

// Every text column of every table (but the steering ones) set by `value`,
// an SQL expression of the column's width n ("null" for none) and `memo`.
void setTexts(db::Connection& c, const QString& value, const QString& memo)
{
    c.executeScript(QStringLiteral(
        "do $$\n"
        "declare r record;\n"
        "begin\n"
        "  for r in select c.table_name, c.column_name, c.data_type, c.character_maximum_length n, c.is_nullable\n"
        "           from information_schema.columns c join information_schema.tables t\n"
        "             on t.table_schema = c.table_schema and t.table_name = c.table_name and t.table_type = 'BASE TABLE'\n"
        "           where c.table_schema = 'public' and c.data_type in ('character varying', 'text', 'character')\n"
        "             and c.column_name not in (%1) loop\n"
        "    begin\n"
        "      execute format('update %I set %I = %s', r.table_name, r.column_name,\n"
        "                     case when r.n is null then '%3' else replace('%2', 'N', r.n::text) end);\n"
        "    exception when others then null;\n"
        "    end;\n"
        "  end loop;\n"
        "end $$;")
                        .arg(QLatin1String(SteeringColumns), value, memo));
}

// Texts at the longest their columns allow: words of ordinary Hungarian
// letters (accents included), a memo three long lines.
void fillLongest(db::Connection& c)
{
    setTexts(c, QStringLiteral("left(repeat(''Árvíztűrő tükörfúrógép Kovácsné-Szabó Ödön Wágner '', 60), N)"),
             QStringLiteral("repeat(''Árvíztűrő tükörfúrógép Kovácsné-Szabó Ödön Wágner '', 4) || chr(10) || "
                            "repeat(''Második sor: Ünőke Győző '', 8) || chr(10) || ''Harmadik sor''"));
}

// The employee list is ordered by name: the second sample employee, whom the
// added rows belong to, stays its first row whatever the round did to the names.
void keepTheirEmployeeFirst(db::Connection& c)
{
    c.exec(QStringLiteral("update dolgozo set nev = 'A' || substr(coalesce(nev, ''), 2) where dolgozo_kod = 2"));
}

void emptyTexts(db::Connection& c)
{
    setTexts(c, QStringLiteral("null"), QStringLiteral("null"));
    // Columns that must hold a value get an empty text.
    c.executeScript(QStringLiteral(
        "do $$\n"
        "declare r record;\n"
        "begin\n"
        "  for r in select table_name, column_name from information_schema.columns\n"
        "           where table_schema = 'public' and is_nullable = 'NO'\n"
        "             and data_type in ('character varying', 'text') and column_name not in (%1) loop\n"
        "    begin execute format('update %I set %I = '''' where %I is null', r.table_name, r.column_name, r.column_name);\n"
        "    exception when others then null; end;\n"
        "  end loop;\n"
        "end $$;")
                        .arg(QLatin1String(SteeringColumns)));
}

struct Printed {
    QString what;                                     // "form: choice"
    std::shared_ptr<const report::Document> document;
};

// Starts every printout of every registered form as the user does and keeps
// the documents handed to the preview.
std::vector<Printed> printEverything(formtour::Tour& tour, QStringList& failures, QStringList& silent)
{
    testsupport::RecordingPreview previews;
    std::vector<Printed> out;
    auto collect = [&](const QString& what, QDialog* form) {
        const auto take = [&] {
            for (auto& d : previews.shown)
                out.push_back({what, d});
            previews.shown.clear();
        };
        take();
        // A second step some printouts ask for (the master sheet's choice of visits).
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Tovább a nyomtatásra")) {
                b->click();
                take();
            }
        for (const QString& m : tour.takeMessages())
            if (m.contains(QStringLiteral("Hiba a nyomtatás során")))
                failures << what + QStringLiteral(": ") + m;
    };
    for (const QString& name : tour.formNames()) {
        QDialog* form = tour.show(name);
        if (!form)
            continue;
        const size_t before = out.size();
        tour.takeMessages();
        const auto panels = form->findChildren<core::TPanelPrinterCenter*>();
        if (panels.isEmpty()) {
            QTest::keyClick(form, Qt::Key_F5);
            collect(name, form);
        }
        for (core::TPanelPrinterCenter* panel : panels) {
            const int choices = panel->Kind == core::TPanelPrinterCenter::Radio ? int(panel->Choices.size()) : 1;
            for (int i = 0; i < choices; ++i) {
                panel->Popup();
                if (panel->Kind == core::TPanelPrinterCenter::Radio) {
                    if (!panel->Choices[i]->isEnabled() || panel->Choices[i]->isHidden())
                        continue;
                    panel->SetChecked(i);
                } else {
                    for (int k = 0; k < panel->Choices.size(); ++k)
                        panel->SetChecked(k);
                }
                panel->Start();
                collect(name + QStringLiteral(": ")
                            + (choices == 1 && panel->Choices.size() > 1 ? QStringLiteral("minden rész")
                                                                          : panel->Choices.value(i)->text()),
                        form);
                panel->hide();
            }
        }
        if (out.size() == before)
            silent << name;
        tour.hide(form);
    }
    return out;
}

// With ZELVO_PRINTOUT_DIR set, every document is also written there as PDF (to look at the pages).
void keepPdfs(const std::vector<Printed>& printed, const QString& round)
{
    const QString dir = qEnvironmentVariable("ZELVO_PRINTOUT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    int n = 0;
    for (const Printed& p : printed) {
        QString name = p.what;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("_"));
        p.document->writePdf(QStringLiteral("%1/%2-%3-%4.pdf").arg(dir, round).arg(++n, 3, 10, QLatin1Char('0')).arg(name.left(60)));
    }
}

QString describe(const report::Item& it)
{
    return QStringLiteral("\"%1\" at %2,%3 (%4 x %5 mm)")
        .arg(it.text.left(60).replace(QLatin1Char('\n'), QLatin1Char('|')))
        .arg(it.rect.left(), 0, 'f', 1)
        .arg(it.rect.top(), 0, 'f', 1)
        .arg(it.rect.width(), 0, 'f', 1)
        .arg(it.rect.height(), 0, 'f', 1);
}

// Texts drawn outside the printable area or over each other, one line a fault.
QStringList layoutFaults(const Printed& p)
{
    constexpr double tol = 0.25;   // mm: touching lines and rounding are no overlap
    QStringList faults;
    const report::Document& doc = *p.document;
    for (int n = 0; n < doc.pageCount(); ++n) {
        const report::Page& page = doc.pages[size_t(n)];
        const QRectF area = page.printable.adjusted(-tol, -tol, tol, tol);
        struct Ink {
            const report::Item* item;
            QRectF box;
        };
        std::vector<Ink> inks;
        for (const report::Item& it : page.items)
            for (const QRectF& box : report::inkBoxes(it))
                inks.push_back({&it, box});
        const QString where = QStringLiteral("%1, page %2: ").arg(p.what).arg(n + 1);
        for (const Ink& ink : inks)
            if (!area.contains(ink.box))
                faults << where + QStringLiteral("outside the printable area: ") + describe(*ink.item);
        for (size_t i = 0; i < inks.size(); ++i)
            for (size_t j = i + 1; j < inks.size(); ++j) {
                if (inks[i].item == inks[j].item)
                    continue;
                const QRectF common = inks[i].box.intersected(inks[j].box);
                if (common.width() > tol && common.height() > tol)
                    faults << where + QStringLiteral("overlap: ") + describe(*inks[i].item) + QStringLiteral(" and ")
                                  + describe(*inks[j].item);
            }
    }
    faults.removeDuplicates();
    return faults;
}

// Separators an empty value leaves standing: a line that begins with one, one
// with nothing before it (after a colon or an opening bracket, or after
// another) or nothing after it (before a closing bracket). A comma that ends a
// wrapped line or an item of a printed list is punctuation, not a fault.
QStringList separatorFaults(const Printed& p)
{
    static const QRegularExpression stray(QStringLiteral("^[,;]|[:(]\\s*[,;]|[,;]\\s*[,;)]"));
    QStringList faults;
    const report::Document& doc = *p.document;
    for (int n = 0; n < doc.pageCount(); ++n)
        for (const QString& text : doc.pages[size_t(n)].texts())
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (stray.match(line.trimmed()).hasMatch())
                    faults << QStringLiteral("%1, page %2: \"%3\"").arg(p.what).arg(n + 1).arg(line.trimmed());
    faults.removeDuplicates();
    return faults;
}

// Each round on a database of its own: the sample rows, a row for every printout.
class PrintoutRound : public formtour::SampleRowsTest {
protected:
    void SetUp() override
    {
        SampleRowsTest::SetUp();
        if (!HasFatalFailure())
            addRowsForEveryPrintout(conn());
    }
    // Every printout of the filled rows, its PDFs kept under `round`; the
    // forms that printed nothing go to `silent`.
    std::vector<Printed> printRound(const QString& round, QStringList& silent)
    {
        keepTheirEmployeeFirst(conn());
        formtour::Tour tour(database().params());
        QStringList failures;
        std::vector<Printed> printed = printEverything(tour, failures, silent);
        keepPdfs(printed, round);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        return printed;
    }
};
class LongestValues : public PrintoutRound {};
class EmptyValues : public PrintoutRound {};

TEST_F(LongestValues, EveryPrintoutStaysInsideItsPagesAndOverlapsNothing)
{
    fillLongest(conn());
    QStringList silent;
    const std::vector<Printed> printed = printRound(QStringLiteral("hosszu"), silent);
    QStringList forms;
    QStringList faults;
    for (const Printed& p : printed) {
        forms << p.what;
        faults << layoutFaults(p);
    }
    forms.removeDuplicates();
    // The round reached the printouts of every subsystem.
    EXPECT_GE(forms.size(), 30) << forms.join(QLatin1Char('\n')).toStdString() << "\nprinted nothing: "
                                << silent.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EmptyValues, EveryPrintoutLeavesNoSeparatorStanding)
{
    emptyTexts(conn());
    QStringList silent;
    const std::vector<Printed> printed = printRound(QStringLiteral("ures"), silent);
    QStringList faults;
    for (const Printed& p : printed)
        faults << separatorFaults(p);
    EXPECT_GE(printed.size(), 30u) << "printed nothing: " << silent.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
