#pragma once
// The shape both day books share (traffic log, vaccination log): a generated
// per-user list on the record-form template that the user never edits, the
// day and period choice, the progress bars, the generation button, the row
// count, the print panel with the list and the cover page, the total-row
// colours and help topic 52. Each log states its table, texts, generator and
// list report.
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "registers/naplo_data.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace core {
class TPanelPrinterCenter;
}
namespace ui {
class DbDateEdit;
}

namespace registers {

class TFormRegisterLog : public core::TFormSablon02 {
    Q_OBJECT
public:
    struct Texts {
        QString table;               // naplo_forgalmi
        QString caption;             // window title
        QString generate;            // ButtonNaplo
        QString dayLabel, startLabel, endLabel;
        QString printList, printCover;   // the print panel's choices
        QString coverTitle;          // "Forgalmi napló"
        bool paged = false;          // the list is paged by the row limit
        bool mainBarShown = false;   // ProgressBar1 and its label
        bool excelButton = false;    // SpeedButton36, shown disabled
        bool periodStartsJanuary = true;   // period mode: start := 1 January, else today
    };

    TFormRegisterLog(core::App& app, const Texts& texts, QWidget* parent = nullptr);
    ~TFormRegisterLog() override;

    const Texts texts;
    db::Query ZQueryNaplo;           // the list
    db::DataSource DataSourceNaplo{&ZQueryNaplo};
    db::Query ZQueryNyomtat;         // the whole log, for the printout
    db::DataSource DataSourceNyomtat{&ZQueryNyomtat};

    QRadioButton* RadioButton1 = nullptr;   // "Adott nap lekérdezése"
    QRadioButton* RadioButton2 = nullptr;   // "Adott időszak lekérdezése (tól - ig)"
    QGroupBox* GroupBox3 = nullptr;         // the day
    QGroupBox* GroupBox2 = nullptr;         // the period
    ui::DbDateEdit* DateEditNap = nullptr;
    ui::DbDateEdit* DateEditKezd = nullptr;
    ui::DbDateEdit* DateEditVeg = nullptr;
    QWidget* LabelProgress1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QProgressBar* ProgressBarDelete = nullptr;
    QLabel* Label6 = nullptr;               // rows of the list
    QPushButton* ButtonNaplo = nullptr;
    QPushButton* SpeedButton36 = nullptr;   // Excel, no action
    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    report::Report QuickRep1;               // the list
    report::Report QuickRep2;               // the cover page
    report::CompositeReport QRCompositeReport1;
    report::CompositeReport QRCompositeReport2;

    void FormShow() override;
    void FormClose() override;
    void RadioButton1Click();
    void RadioButton2Click();
    // Generates the log of the chosen day or period; false (after the
    // message) when the dates are wrong or the generation failed.
    bool ButtonNaploClick();
    void PrintLogList();                    // F6
    void PrintCoverPage();                  // F7
    // The chosen day or period.
    LogPeriod CurrentPeriod() const;
    // The dates of the cover page: the day, or "start - end".
    QString PeriodText() const;
    int UserKod() const;
    // The total-row colour of a list row (null for an event row).
    static std::optional<QColor> TotalRowColor(const QString& vallalatikod);

protected:
    virtual int Generate(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                         const LogProgress& progress) = 0;
    // Adds the log's own part to the cover page's title band (the owner block).
    virtual void FillCoverPage() {}

    // Builds the cover page: title, dates, the line under them.
    void buildCoverPage();
    report::Band* m_coverTitle = nullptr;

    void PreviewReport() override;
    void AfterOpenList() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void showRowCount();
    void print(report::CompositeReport* which);
    report::CompositeReport* m_printing = nullptr;
    report::Element* m_coverDates = nullptr;
};

// Shows a date in a date edit (from the start of its text).
void ShowDate(QLineEdit* edit, const QDate& date);

// "Összesen (2024.01.05.):" for a day total, "Mindösszesen:" for the grand total.
QString TotalLabel(const QString& vallalatikod, const QDate& day);

} // namespace registers
