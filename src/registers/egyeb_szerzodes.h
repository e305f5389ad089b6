#pragma once
#include "core/dm.h"
#include "core/sablon.h"
#include "platform/office/template_merge.h"
#include "platform/report/report.h"

class QLabel;
class QListWidget;
class QToolButton;

namespace core {
class TownLookup;
}
namespace ui {
class DbEdit;
class DbGrid;
}

namespace registers {

class TFormWords;

// "Foglalkozás-egészségügyi szerződés": the service contract with the
// user's current employer. One row per employer, made the first time the
// form opens for it; printed with the two template parts merged with the
// contract's, the employer's, its first site's and the place's data.
class TFormEgyeb_Szerzodes : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormEgyeb_Szerzodes(core::App& app, QWidget* parent = nullptr);

    db::Query ZQueryEgyeb_Szerzodes{&dm().ZConnection};
    db::DataSource DataSourceEgyeb_Szerzodes{&ZQueryEgyeb_Szerzodes};
    db::Query ZQueryPartner{&dm().ZConnection};
    db::Query ZQueryTelephely{&dm().ZConnection};
    db::Query ZQueryFixData_Helyseg{&dm().ZConnection};
    db::Query ZQueryFEOsztaly{&dm().ZConnection};

    // The folder the Minta and Picture folders are in (the program's).
    QString ProgramFolder;
    // The rich text (RTF) of the last merge, kept until the next one.
    QByteArray MergeStream;

    core::TPageControl* PageControl = nullptr;
    ui::DbEdit* DBEditKeltHely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;
    QToolButton* SpeedButton1 = nullptr;         // "Újra számol"
    QToolButton* SpeedButtonSzoveg1 = nullptr;   // template part I
    QToolButton* SpeedButtonSzoveg2 = nullptr;   // template part II
    QListWidget* FileListBox1 = nullptr;         // the logos of Picture
    QLabel* Image1 = nullptr;                    // the logo box
    QToolButton* SpeedButtonFelvetel = nullptr;
    QToolButton* SpeedButtonTorles = nullptr;
    QLabel* LabelCeg = nullptr;                  // the employer's data, read-only
    QLabel* LabelFesz = nullptr;                 // the service's data, read-only

    report::Report QuickRep1;

    void FormShow() override;
    void FormClose() override;

    // The datasets the template markers can reach.
    office::MergeDatasets MergeDatasets() const;
    // Merges a template file into MergeStream; false (the user told) when it cannot be read.
    bool MergeTemplate(const QString& path);
    // Counts the current site's employees by health class and stores the counts.
    void SpeedButton1Click();
    void SpeedButtonFelvetelClick();
    void SpeedButtonTorlesClick();
    // Opens the template editor on part 1 or 2.
    void EditTemplate(int part);
    QString TemplatePath(int part) const;
    // The contract printout; empty when it cannot be made (the user told).
    report::Document PrepareReport();
    // The lines the printout joins.
    QString SigningLine() const;

protected:
    void PreviewReport() override;
    bool CheckRecord() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void EnsureContract();
    void PostInTransaction(const std::function<void()>& change);
    void ShowLogo();
    void FillInfo();
    void buildReport();
    bool fillReport();
    QString contractText(const char* column) const;
    QVariant userValue(const char* column) const;
    QString m_part1Html, m_part2Html;
};

} // namespace registers
