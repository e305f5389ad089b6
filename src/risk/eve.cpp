/*
 * Maintains the catalogue of protective equipment, whose rows are ordered by a dotted text code: a
 * group heading such as "3." followed by items such as "3.01.". Starting an insert runs
 * beforeInsert first, which works out the next code from the row under the cursor and keeps it in
 * m_proposal; SetInsertDefaults then writes it into the new row. The number comes from the
 * database, not from the rows on screen, so ProposeCode needs just a connection and the current
 * code.
 */
#include "risk/eve.h"

#include "core/app.h"
#include "core/dm.h"
#include "platform/db/connection.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QFormLayout>
#include <QToolButton>

namespace risk {

namespace {

// Heading rows of the grid.
constexpr int HeadingColor = 4036593;

// `text` as a LIKE pattern that matches itself only.
QString likeLiteral(const QString& text)
{
    // The backslash is PostgreSQL's default LIKE escape, so it has to be escaped along with the
    // two wildcards. For example "a_b%" becomes "a\_b\%", which matches that text and no other.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

TFormFixdata_Eve::TFormFixdata_Eve(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryEve(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormFixdata_Eve"));
    setWindowTitle(QStringLiteral("Egyéni védőeszközök felvétele"));
    ZQueryEve.setObjectName(QStringLiteral("ZQueryEve"));
    ZQueryEve.setSql(QStringLiteral("select * \nfrom fixdata_egyenivedelem\norder by szuloszov"));
    ZQueryEve.updateTable = QStringLiteral("fixdata_egyenivedelem");
    ZQueryEve.keyField = QStringLiteral("fixdata_egyenivedelem_kod");
    // The proposal needs the row the cursor is on, before the new row replaces it.
    ZQueryEve.beforeInsert = [this](db::DataSet& ds) {
        // An empty list has no current row to read, so ProposeCode gets an empty text and falls
        // back to group 1.
        const db::Field* code = ds.isEmpty() ? nullptr : ds.findField(QStringLiteral("szuloszov"));
        m_proposal = ProposeCode(dm().ZConnection, code ? code->asString() : QString());
    };

    auto* edits = new QFormLayout(PanelAlap);
    DBEditSzuloszov = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditSzuloszov"), &DataSourceEve, QStringLiteral("szuloszov"));
    DBEditNev = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditNev"), &DataSourceEve, QStringLiteral("nev"));
    DBEditSzabvany = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditSzabvany"), &DataSourceEve, QStringLiteral("szabvany"));
    DBCheckBoxSzulo = new ui::DbCheckBox(QStringLiteral("Szülőpontnak bejelöl"), PanelAlap);
    DBCheckBoxSzulo->setObjectName(QStringLiteral("DBCheckBoxSzulo"));
    DBCheckBoxSzulo->setDataSource(&DataSourceEve);
    DBCheckBoxSzulo->setDataField(QStringLiteral("szulo"));
    DBEditSzuloszov->setMaximumWidth(120);
    edits->addRow(QStringLiteral("Sorszám:"), DBEditSzuloszov);
    edits->addRow(QStringLiteral("Egyéni védőeszköz megnevezése:"), DBEditNev);
    edits->addRow(QStringLiteral("Szabvány:"), DBEditSzabvany);
    edits->addRow(QString(), DBCheckBoxSzulo);

    DBGrid->addColumn(QStringLiteral("szuloszov"), QStringLiteral("Sorszám"), 80);
    DBGrid->addColumn(QStringLiteral("nev"), QStringLiteral("Védelem"), 420);
    DBGrid->addColumn(QStringLiteral("szabvany"), QStringLiteral("Vonatkozó szabvány"), 160);
    // Headings stand out, except the row the user is working on.
    DBGrid->setCellColor([this](int row, const QString&) -> std::optional<QColor> {
        if (!DBGrid->valueAt(row, QStringLiteral("szulo")).toBool())
            return std::nullopt;
        if (DBGrid->hasFocus() && DBGrid->currentIndex().row() == row)
            return std::nullopt;
        return ui::fromTColor(HeadingColor);
    });
    SpeedButtonPrint->hide();

    core::RecordList::Config list;
    list.query = &ZQueryEve;
    list.source = &DataSourceEve;
    list.searchField = QStringLiteral("nev");
    list.findAsTyped = true;
    list.deleteShowsServerText = true;
    list.enterEdits = false;
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("szuloszov"), QStringLiteral("Sorszám")},
                   {QStringLiteral("nev"), QStringLiteral("Védelem")},
                   {QStringLiteral("szabvany"), QStringLiteral("Vonatkozó szabvány")}};
    SetUpList(list, DBEditNev);
}

void TFormFixdata_Eve::FormShow()
{
    TFormSablon02::FormShow();
    SpeedButtonPrint->hide();
}

void TFormFixdata_Eve::SetInsertDefaults()
{
    // An empty proposal is stored as null rather than as an empty text, which leaves the code for
    // the user to type.
    if (db::Field* f = ZQueryEve.findField(QStringLiteral("szuloszov")))
        f->setValue(m_proposal.isEmpty() ? QVariant() : QVariant(m_proposal));
}

QString TFormFixdata_Eve::ProposeCode(db::Connection& connection, const QString& currentCode)
{
    // The group is the part before the first dot: "3.12." gives "3". The dot is put back in the
    // search pattern below, so that group 1 looks for "1.%" and does not pick up "12.01.".
    QString group = currentCode.section(QLatin1Char('.'), 0, 0).trimmed();
    if (group.isEmpty())
        group = QStringLiteral("1");
    // The greatest code of the group in text order: its heading ("3.") or its last item ("3.12.").
    const QVariant greatest = connection.scalar(
        QStringLiteral("select szuloszov from fixdata_egyenivedelem where szuloszov like $1 "
                       "order by szuloszov collate \"C\" desc limit 1"),
        {likeLiteral(group + QLatin1Char('.')) + QLatin1Char('%')});
    // The second part of the greatest code decides: "3.12." gives "12", while a lone heading "3."
    // gives an empty part. A group without rows gives an empty code and so an empty part too; both
    // cases lead to the first item, "3.01.".
    const QString code = greatest.toString();
    const QString number = code.section(QLatin1Char('.'), 1, 1);
    if (number.isEmpty())
        return group + QStringLiteral(".01.");
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok)
        return QString();
    // The number is padded to two digits, so that 8 gives "09" and sorts before "10" in the text
    // order the query relies on: "2.09." is followed by "2.10.".
    return group + QLatin1Char('.') + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')) + QLatin1Char('.');
}

} // namespace risk
