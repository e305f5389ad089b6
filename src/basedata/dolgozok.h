#pragma once
#include "core/currentemployee.h"
#include "core/employerswitch.h"
#include "core/sablon.h"
#include "basedata/partnerlist.h"   // the patients' pseudo-employer (PatientPartnerKod)

#include <QVector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
}
namespace core {
class TDBInfoLabel;
class TownLookup;
}

namespace basedata {

class TEmployeePrintCentre;

// The employee register ("Dolgozók adatai"; "Páciensek adatai" in patient
// mode): the employees of the user's current employer and site, each one's
// master record and jobs, and the buttons that open every per-employee form.
// Its current row is the current employee (core::CurrentEmployee, reached as
// App::FormDolgozok).
//
// Modes, set by the opener on the App: PatientMode (the form switches the
// user to the patients' pseudo-employer while it is open), SingleEmployeeMode
// with SelectedDolgozoKod (the list holds that one employee).
class TFormDolgozok : public core::TFormSablon02, public core::CurrentEmployee {
    Q_OBJECT
public:
    explicit TFormDolgozok(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozok() override;

    // --- the current employee
    db::Query& ZQueryDolgozo() override { return m_dolgozo; }
    db::DataSource& DataSourceDolgozo() override { return m_dolgozoSource; }
    db::Query& ZQueryDolgozo_Feor() override { return m_feor; }
    db::DataSource& DataSourceDolgozo_Feor() override { return m_feorSource; }
    db::Query& ZQueryPartner() override { return m_partner; }
    void ReopenJobList() override;

    // --- datasets of the form
    db::Query ZQueryTelephely;       // the current site
    db::Query ZQueryUtolso;          // the employee's newest base status
    db::DataSource DataSourceUtolso;
    db::Query ZQueryFixdata_Feor;    // the FEOR catalogue
    db::DataSource DataSourceFixdata_Feor;
    db::Query ZQueryHelyseg;         // towns, for the birth place
    db::DataSource DataSourceHelyseg;

    // --- the page control and its first tab
    core::TPageControl* PageControl = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    QLabel* LabelNev = nullptr;
    ui::DbEdit *DBEditNev = nullptr, *DBEditLeanykoriNev = nullptr, *DBEditAnyjaNeve = nullptr;
    ui::DbEdit* DBEditSzuletesHely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;   // the town list under the birth place
    core::TownLookup* TownList = nullptr;
    ui::DbDateEdit* DBDateEditSzuletes = nullptr;
    ui::DbComboBox* DBComboBoxNeme = nullptr;
    ui::DbEdit *DBEditIsz = nullptr, *DBEditTelepules = nullptr, *DBEditCim = nullptr;
    QToolButton* SpeedButtonUtca = nullptr;   // "Utcanév kiválasztása"
    ui::DbEdit* DBEditTelefon = nullptr;
    QLabel* LabelBelepes = nullptr;
    ui::DbDateEdit* DBDateEditBelepes = nullptr;
    QLabel* LabelKilepes = nullptr;
    ui::DbDateEdit* DBDateEditKilepes = nullptr;
    QLabel* LabelStatusz = nullptr;
    ui::DbComboBox* DBComboBoxStatusz = nullptr;
    QToolButton* SpeedButtonStatuszHelp = nullptr;
    ui::DbComboBox* DBComboBoxOkmany = nullptr;
    QStackedWidget* StackTaj = nullptr;
    ui::DbEdit *DBEditTaj = nullptr, *DBEditEUKartya = nullptr;
    QToolButton* SpeedButtonTaj = nullptr;    // "TAJ szám javítása"
    QComboBox *AllampolgarsagComboBox = nullptr, *FoglalkozjellComboBox = nullptr, *FogviszonyComboBox = nullptr,
              *MunkaidomertComboBox = nullptr;
    QLabel *LabelFoglalkozjell = nullptr, *LabelFogviszony = nullptr, *LabelMunkaidomert = nullptr;
    ui::DbEdit* DBEditAdoszam = nullptr;
    QLabel* LabelFeosztaly = nullptr;
    ui::DbComboBox* DBComboBoxFeosztaly = nullptr;
    QToolButton* SpeedButtonFeosztalyHelp = nullptr;
    ui::DbEdit *DBEditSzemig = nullptr, *DBEditVezeng = nullptr, *DBEditUtlevel = nullptr, *DBEditHajo = nullptr,
               *DBEditKarton = nullptr;
    ui::DbComboBox *DBComboBoxKatona = nullptr, *DBComboBoxMunkarend = nullptr, *DBComboBoxIskola = nullptr;
    core::TDBInfoLabel *DBInfoLabelUtolsoDatum = nullptr, *DBInfoLabelUtolsoFajta = nullptr;
    QToolButton *SpeedButtonImport = nullptr, *SpeedButtonExport = nullptr, *SpeedButtonMinta = nullptr;
    QToolButton *SpeedButtonMasolas = nullptr, *SpeedButtonAthelyezes = nullptr;

    // --- the launcher (tabs 2 and 3): each button opens one form by name
    struct Launcher {
        QToolButton* button;
        QString form;
    };
    QVector<Launcher> Launchers;
    QToolButton* LauncherButton(const QString& form) const;

    // --- the jobs tab
    ui::DbGrid* DBGridFEORDolgozo = nullptr;   // the employee's jobs
    ui::DbGrid* DBGridFEOR = nullptr;          // the catalogue
    QWidget* PanelFEORFind = nullptr;
    QLabel* LabelFEORFind = nullptr;
    QLineEdit* EditFEORFind = nullptr;
    QToolButton* SpeedButtonFEORFindClose = nullptr;
    ui::DbEdit *DBEditFeor = nullptr, *DBEditBeosztas = nullptr;
    QToolButton *SpeedButtonFEORInsert = nullptr, *SpeedButtonFEORDelete = nullptr, *SpeedButton32 = nullptr,
                *SpeedButton35 = nullptr, *SpeedButtonFEORCancel = nullptr, *SpeedButtonFEORPost = nullptr,
                *SpeedButtonFEORInsert2 = nullptr;
    // The job list's protocol (its guard, the "Új tétel", "Rögzítés" and
    // "Mégsem" buttons); the employee list's guard watches it too.
    core::RecordList JobList;
    // The catalogue column the search goes by.
    enum class FeorSearch { Number, Text };
    FeorSearch FeorSearchBy = FeorSearch::Text;

    // --- copy and move (panels laid over the form)
    QFrame *PanelCopyNotice = nullptr, *PanelMoveNotice = nullptr, *PanelCopy = nullptr, *PanelMove = nullptr;
    QToolButton *SpeedButtonCopyNoticeNext = nullptr, *SpeedButtonCopyNoticeCancel = nullptr;
    QCheckBox* CheckBoxRisk = nullptr;   // "Elolvastam és megértettem a kockázatokat!"
    QToolButton *SpeedButtonMoveNoticeNext = nullptr, *SpeedButtonMoveNoticeCancel = nullptr;
    QRadioButton *RadioButtonAll = nullptr, *RadioButtonSite = nullptr;
    db::Query ZQueryCopyDolgozo;   // the copy source: a bounded, name-ordered list
    db::DataSource DataSourceCopyDolgozo;
    db::Query ZQueryCopyPartner;   // every employer, shared by the two panels
    db::DataSource DataSourceCopyPartner;
    db::Query ZQueryCopyTelephely; // the sites of the current employer row
    db::DataSource DataSourceCopyTelephely;
    ui::DbGrid *DBGridCopyDolgozo = nullptr, *DBGridCopyPartner = nullptr, *DBGridCopyTelephely = nullptr;
    ui::DbGrid *DBGridMovePartner = nullptr, *DBGridMoveTelephely = nullptr;
    QLabel *LabelCopyPartner = nullptr, *LabelCopyTelephely = nullptr;
    QWidget *PanelCopyFind = nullptr, *PanelMoveFind = nullptr;
    QLineEdit *EditCopyFind = nullptr, *EditMoveFind = nullptr;
    QToolButton *SpeedButtonCopyFindClose = nullptr, *SpeedButtonMoveFindClose = nullptr;
    QToolButton *SpeedButtonCopyStart = nullptr, *SpeedButtonCopyClose = nullptr;
    QToolButton *SpeedButtonMoveStart = nullptr, *SpeedButtonMoveClose = nullptr;
    QProgressBar* ProgressBarMove = nullptr;
    // The most rows the copy source list holds at once; the find asks the
    // server for the rows from the typed name on.
    int CopySourceLimit = 200;

    void SpeedButtonMasolasClick();
    void CopyNoticeNext();
    void ShowAllEmployeesToCopy();
    void FilterCopyBySite();
    void ReloadCopySource();
    void CopySelectedEmployee();
    void CloseCopyPanel();
    void SpeedButtonAthelyezesClick();
    void MoveNoticeNext();
    void StartMove();
    void CloseMovePanel();
    // The workbook exchange.
    void SpeedButtonImportClick();
    void SpeedButtonExportClick();
    void SpeedButtonMintaClick();

    // --- the print centre ("Nyomtatási vezérlő"), shown by F5 and the print button
    TEmployeePrintCentre* PrintCentre = nullptr;
    void PrintKey() override;

    // --- handlers
    void FormShow() override;
    void FormClose() override;
    void SpeedButtonHelpClick() override;
    void ShowEmployeeDetails();
    // Reopens the list on the remembered employee (page 1 with pageReset).
    void ReopenEmployeeList(bool pageReset);
    void StatusChange();          // the status combo
    void CodeComboChange(QComboBox* combo, const QString& column);
    void ShowDocumentEdit();      // TAJ or EU card edit in front, by okmany
    void SpeedButtonUtcaClick();
    void SpeedButtonTajClick();
    void LauncherClick(const QString& form);
    // Jobs.
    void SpeedButtonFEORInsertClick();   // from the catalogue
    void SpeedButton32Click();           // through the FEOR picker
    void SpeedButtonFEORDeleteClick();
    void DBGridFEORKeyPress(const QString& text);
    void DBGridFEORTitleClick(const QString& fieldName);
    // The find label and the bold title follow the column searched.
    void ShowFeorSearchColumn();
    void EditFEORFindChange();
    void CloseFeorFind(bool restoreGrid);
    void CancelJobEdit();

protected:
    void SetListParams() override;
    void SetInsertDefaults() override;
    bool CheckRecord() override;
    void AfterOpenList() override;
    bool NextPageKey() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFirstTab();
    void buildLauncherTabs();
    void buildJobsTab();
    void buildTransferPanels();
    void showOverlay(QFrame* panel);
    void reloadSites();
    void relocateOwnPlace();
    bool transferFilter(QObject* watched, QEvent* event);
    void applyMode();
    QString listSql() const;
    void updateFormButtons();
    void tabChanged(int index);
    bool contractEnded();
    bool listEmpty() const;
    void openOwnRows();
    void addFromFeorPicker(const QString& code, const QString& title);
    void showJobInOrder();

    db::Query m_dolgozo;
    db::DataSource m_dolgozoSource;
    db::Query m_feor;
    db::DataSource m_feorSource;
    db::Query m_partner;
    core::EmployerSwitch m_switch;
    bool m_showingDetails = false;
    bool m_tabByKey = false;
    bool m_revertingTab = false;
};

} // namespace basedata
