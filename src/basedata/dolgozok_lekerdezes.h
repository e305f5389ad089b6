#pragma once
#include "core/employerswitch.h"
#include "core/sablon.h"
#include "platform/report/report.h"

#include <QDate>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace basedata {

// A saved query file of the installation (Search/*.sql): an ini file with
// the section [Search] and the keys Info, SQL, Srch and Goto. A missing key
// reads as empty.
struct SavedQuery {
    QString file;
    QString name;    // the file name without its extension
    QString info;    // trimmed
    QString sql;
    QString srch;
    QString goTo;

    static SavedQuery read(const QString& fileName);
    // The list item's text: name + " - " + Info.
    QString itemText() const { return name + QStringLiteral(" - ") + info; }
};

// Every "*.sql" file of the folder, sorted by name; none when the folder is missing.
QList<SavedQuery> ListSavedQueries(const QString& folder);

// The statement as it runs: every "NOW" becomes the day as an ISO date
// literal ('2025-03-07'), which the server reads the same whatever its
// date style.
QString SavedQueryStatement(const QString& sql, const QDate& today);

// The result of a saved query. Every open (and refresh) runs inside a
// read-only transaction that is rolled back once the rows are in the
// buffer: a statement that writes is refused by the server, and whatever
// might slip past the read-only mode leaves nothing behind.
class SavedQueryResult : public db::Query {
    Q_OBJECT
public:
    using db::Query::Query;

protected:
    void doOpen() override;
};

// "Lekérdezések": lists the installation's saved queries, runs the chosen
// one read-only into the grid, prints the result as a table of the grid's
// columns and jumps from a result row to the employee (Goto=dolgozo) or the
// employer (Goto=partner). While it is open SingleEmployeeMode is set; after
// a jump the user works for the row's employer and site until the form
// closes, which puts the user's own back however it closes.
class TFormDolgozok_Lekerdezes : public core::TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(qint64 SelectedPartnerKod MEMBER SelectedPartnerKod)
public:
    explicit TFormDolgozok_Lekerdezes(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozok_Lekerdezes() override;

    // The employer the employer form shows alone after a jump.
    qint64 SelectedPartnerKod = 0;

    SavedQueryResult ZQueryDolgozo;
    db::DataSource DataSourceDolgozo{&ZQueryDolgozo};

    QListWidget* ListBox1 = nullptr;
    QLabel* PanelHint = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // "Lekérdezés indítása"
    QToolButton* SpeedButton2 = nullptr;   // "Ugrás a kijelölt sor adataihoz"

    // The query run last.
    const SavedQuery& LastQuery() const { return m_last; }

    // The printout of the result, made afresh by each print.
    std::unique_ptr<report::Report> QuickRep1;
    // Lays the report out from the grid's columns (BuildReport) without showing it.
    void BuildReport();

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonHelpClick() override;
    // Runs the selected list item's query; nothing without a selection.
    void SpeedButton1Click();
    void RunQuery(const SavedQuery& query);
    // The jump from the current result row.
    void SpeedButton2Click();
    // Where the jump from the current result would go ("TFormDolgozok",
    // "TFormPartner"), or "" when it goes nowhere for this result or user.
    QString JumpTarget();

protected:
    void PreviewReport() override;
    void AfterOpenList() override;
    void EditFindChange() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fillList();
    void showPanels(const QVariant& partnerKod, const QVariant& telephelyKod);
    void updateJumpButton();

    SavedQuery m_last;
    bool m_open = false;   // shown and not closed yet
    core::EmployerSwitch m_switch;
};

} // namespace basedata
