#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QStringList>
#include <QVector>

namespace ui {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbMemo;
}

namespace risk {

// The biological agents' texts, shared by the catalogue, the assessment and
// their printouts.
namespace bio {

// One of the seven hazard questions of an agent.
struct Question {
    QString number;      // "1.)", "2.)", "3.)" or ""
    QString caption;     // on the screen (a check box)
    QString printed;     // on the sheet
    QString answer;      // boolean column, true for yes
    QString character;   // risk character column
};
const QVector<Question>& Questions();

// The drop-downs' value lists (free text may be typed as well).
const QStringList& Characters();     // risk character
const QStringList& Consequences();   // kovetkezmeny
const QStringList& Likelihoods();    // valoszinuseg

// "Igen" for true, "Nem" for false, "" for null (an answer never given).
QString YesNo(const QVariant& answer);

// The titles that differ between the catalogue's sheet and the assessment's.
struct SheetTitles {
    QString title = QStringLiteral("Biológiai tényezők hatása");
    QString questionColumn = QStringLiteral("A kockázat veszélyeire utaló kérdések");
};

// Adds the agent sheet to a report: a detail band with the title, the name
// and BNO code, the framed table of the seven questions with their answers
// ("Igen"/"Nem") and risk characters, the regulation line and the source,
// then a child band with the consequence, the likelihood and the measures.
// With `row` the sheet prints that dataset's current row once (the report
// must have no dataset of its own); without it, one sheet a page for each
// row of the report's dataset.
void AddAgentSheet(report::Report& report, const SheetTitles& titles, db::DataSet* row = nullptr);

} // namespace bio

// "Biológiai minta kockázatok": the catalogue of biological agents. A new
// row has no defaults at all (its answers stay null until ticked); Delete in
// any of the nine drop-downs empties its column and stores a browsed row at
// once; F5 prints the current agent's sheet.
class TFormFixdata_BioMinta : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormFixdata_BioMinta(core::App& app, QWidget* parent = nullptr);
    ~TFormFixdata_BioMinta() override;

    db::Query ZQueryFixdata_BioMinta;
    db::DataSource DataSourceFixdata_BioMinta{&ZQueryFixdata_BioMinta};

    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditBnokod = nullptr;
    QVector<ui::DbCheckBox*> Answers;          // the seven questions' boxes
    QVector<ui::DbComboBox*> DBComboBoxes;     // DBComboBox1 .. 7: characters, 8: kovetkezmeny, 9: valoszinuseg
    ui::DbMemo* DBMemoForras = nullptr;
    ui::DbMemo* DBMemoIntezkedes = nullptr;

    void FormShow() override;
    // Delete in a drop-down: its column emptied, a browsed row stored at once.
    void DBComboBoxKeyDown(ui::DbComboBox* combo);
    // The sheet of the current agent, laid out (what the preview shows).
    report::Document PrepareDocument();

protected:
    void PreviewReport() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep1;
};

} // namespace risk
