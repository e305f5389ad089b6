#pragma once
#include "core/sablon.h"

#include <QDate>
#include <QHash>
#include <QLocale>

class QToolButton;

namespace db {
class Connection;
}
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbMemo;
}
namespace core {
class TDBInfoLabel;
}

namespace basedata {

class TAlapstatuszPrint;

// --- the examination journal ------------------------------------------------------

// The journal number of an entry: the day as eight digits, "/", the day's
// counter without leading zeros ("20240315/7").
QString FormatJournalNumber(const QDate& day, int counter);
// The counter the next entry of `day` gets by the owner row as it stands now
// (1 on a new day or with no counter yet). Shown at insert; the post takes
// the final one.
int PeekJournalCounter(db::Connection& connection, const QDate& day);
// Takes the next counter of `day` and advances the owner row (tulajdonos
// naploszam, naplodatum) in one statement. Call it inside the transaction
// that stores the entry: the owner row stays locked until the commit, so
// entries posted at the same moment from several workstations get
// consecutive numbers, and a rolled-back post gives its number back.
int TakeJournalCounter(db::Connection& connection, const QDate& day, const QString& userId = QString());

// --- the body-mass index ------------------------------------------------------------

struct BmiResult {
    enum class Outcome {
        Skipped,         // height or weight empty: nothing changes
        NotCentimetres,  // the height has a decimal point: `text` is the message
        NotANumber,      // `text` is the conversion error; the post must not go on
        Computed         // `text` is the value to store ("22", "Hiba!")
    };
    Outcome outcome = Outcome::Skipped;
    QString text;
};
// The BMI of a height in centimetres and a weight in kilograms, both typed
// in the workstation's number format: the whole part of weight / height² in
// metres, in single precision; "Hiba!" when either is zero.
BmiResult ComputeBmi(const QString& magassag, const QString& testsuly, const QLocale& locale = QLocale());

// --- the base-status form -----------------------------------------------------------

// The base statuses of the current employee ("Alapstátusz felvétele"): one
// entry of the examination journal per visit, with its journal number, kind,
// findings, measurements and the risk factors of the employee's job.
class TFormDolgozo_Alapstatusz : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormDolgozo_Alapstatusz(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Alapstatusz() override;

    db::Query ZQueryDolgozo_Alap;
    db::DataSource DataSourceDolgozo_Alap;

    core::TPageControl* PageControl = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    core::TDBInfoLabel *DBInfoLabelNev = nullptr, *DBInfoLabelKarton = nullptr, *DBInfoLabelNaploszam = nullptr,
                       *DBInfoLabelBmi = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbComboBox *DBComboBoxFajta = nullptr, *DBComboBoxAlkalmas = nullptr;
    ui::DbCheckBox *DBCheckBoxOltas = nullptr, *DBCheckBoxBeutalo = nullptr;
    // The 19 findings and colour vision, by column.
    QHash<QString, ui::DbComboBox*> FindingCombos;
    ui::DbEdit *DBEditVernyomas = nullptr, *DBEditPulzus = nullptr, *DBEditMagassag = nullptr, *DBEditTestsuly = nullptr;
    QToolButton* SpeedButtonBMI = nullptr;
    QHash<QString, ui::DbEdit*> EyeEdits;
    ui::DbComboBox* DBComboBoxSzemTabla = nullptr;
    ui::DbMemo* DBMemoSzemEgyeb = nullptr;
    // Every risk-factor box (physical, agents, dusts, strain, job, chemicals, biological groups), by column.
    QHash<QString, ui::DbCheckBox*> RiskChecks;
    ui::DbEdit *DBEditPorEgyeb = nullptr, *DBEditNovenyv = nullptr;
    // The three named agents of each biological group, by column (b_virus_szov2 ...).
    QHash<QString, ui::DbComboBox*> AgentCombos;
    ui::DbMemo* DBMemoEgyeb = nullptr;
    QToolButton* SpeedButtonMasolas = nullptr;   // "Alapstátusz másolása"
    // Reference windows beside the boxes, by the form each opens.
    QHash<QString, QToolButton*> ReferenceButtons;
    // The print panel with the sections of the printout.
    TAlapstatuszPrint* Printing = nullptr;

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonHelpClick() override;
    void SpeedButtonMasolasClick();   // copies the selected entry into a new one
    void SpeedButtonBMIClick();
    // Colours every finding combo by the current row (an empty value is normal).
    void ColorFindingCombos();
    // Colours one combo by its text while the user edits it.
    void ColorFindingCombo(const QString& column);
    // Whether a finding's text counts as normal.
    static bool IsNormalFinding(const QString& column, const QString& text, bool emptyIsNormal);

protected:
    void SetInsertDefaults() override;
    bool CheckRecord() override;
    void BeforePostRecord() override;
    void AfterPostRecord(bool inserted) override;
    void AfterOpenList() override;
    bool NextPageKey() override;
    void PreviewReport() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildFirstTab();
    void buildRiskTab();
    void buildAgentsTab();
    void buildOtherTab();
    QToolButton* referenceButton(QWidget* parent, const QString& form, const QString& hint);
    void updateReferenceButtons();
    // Copies every column of `source` except those named into the new row.
    void copyFrom(const db::DataSet& source, const QStringList& except);
    // The new entry's employer and site := the employee's own (dolgozo_pkod, dolgozo_tkod).
    void UseEmployeesEmployerAndSite();
    // Applies the BMI outcome; false when the post must not go on.
    bool applyBmi();
    bool m_copying = false;
};

} // namespace basedata
