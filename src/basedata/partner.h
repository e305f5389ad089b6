#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"

class QComboBox;
class QGridLayout;

namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbMemo;
}

namespace basedata {

class TPartnerPrint;

// "Partner adatai": the employers, their sites and contact persons on five
// pages. The employer list is the form's paged list (group-filtered by the
// logged-in user); the sites and contacts follow the current employer.
//
// The first site of an employer is its seat: it is written together with the
// employer (same transaction) and cannot be changed or deleted on the site
// page. Deleting an employer deletes its sites and contacts in the same
// transaction, or nothing when employees still refer to a site.
class TFormPartner : public core::TFormSablon05 {
    Q_OBJECT
    Q_PROPERTY(qint64 SelectedPartnerKod MEMBER SelectedPartnerKod)
public:
    explicit TFormPartner(core::App& app, QWidget* parent = nullptr);
    ~TFormPartner() override;

    // The employer the saved-query jump shows alone (with SingleEmployeeMode).
    qint64 SelectedPartnerKod = 0;
    // Lifts the seat protection of the site delete while the employer goes.
    bool SeatCheckBypass = false;

    db::Query ZQueryPartner;
    db::DataSource DataSourcePartner{&ZQueryPartner};
    db::Query ZQueryTelephely;
    db::DataSource DataSourceTelephely{&ZQueryTelephely};
    db::Query ZQueryKapcsolat;
    db::DataSource DataSourceKapcsolat{&ZQueryKapcsolat};
    core::RecordList SiteList;
    core::RecordList ContactList;

    // --- employer page
    ui::DbEdit *DBEditNev, *DBEditIsz, *DBEditTelepules, *DBEditCim, *DBEditEmail, *DBEditTelefon, *DBEditFax,
        *DBEditVezeto, *DBEditKsh, *DBEditAdoszam, *DBEditAdoazonosito, *DBEditBankszamla, *DBEditTeaor,
        *DBEditTevekenyseg, *DBEditMunkavedelmis;
    ui::DbComboBox *DBComboBoxVezetomegsz, *DBComboBoxBesorolas;
    ui::DbCheckBox *DBCheckBoxSzerzodeses, *DBCheckBoxNaplo;
    ui::DbDateEdit *DBDateEditSzkezdete, *DBDateEditSzvege, *DBDateEditNyilvantartas;
    QComboBox* ComboBoxLetszamKat = nullptr;
    QToolButton *SpeedButtonUtca, *SpeedButtonTeaor, *SpeedButtonBesorolasHelp, *SpeedButtonEmail,
        *SpeedButtonLetszam, *SpeedButtonCheck;
    ui::DbMemo* DBMemoFeljegyzes = nullptr;
    // --- site pages
    QWidget *TabSheetFeljegyzes, *TabSheetTelephely, *TabSheetTelephelyFeljegyzes, *TabSheetKapcsolat;
    ui::DbGrid* DBGridTelephely = nullptr;
    ui::DbEdit *DBEditTNev, *DBEditTIsz, *DBEditTTelepules, *DBEditTCim, *DBEditTTelefon, *DBEditTFax, *DBEditTKapcsolat;
    ui::DbCheckBox* DBCheckBox3 = nullptr;          // "Megszünt telephely"
    ui::DbDateEdit* DBDateEditMegszunt = nullptr;
    ui::DbMemo* DBMemoTFeljegyzes = nullptr;
    QToolButton *SpeedButtonTelephely_Insert, *SpeedButtonTelephely_Post, *SpeedButtonTelephely_Delete,
        *SpeedButtonTelephely_Cancel, *SpeedButtonTelephely_Refresh;
    // --- contacts page
    ui::DbGrid* DBGridKapcsolat = nullptr;
    ui::DbEdit *DBEditKNev, *DBEditKBeosztas, *DBEditKIsz, *DBEditKTelepules, *DBEditKCim, *DBEditKTelefon,
        *DBEditKFax, *DBEditKEmail;
    ui::DbMemo* DBMemoKMegjegyzes = nullptr;
    ui::DbCheckBox* DBCheckBoxKfelelos = nullptr;   // hidden
    QToolButton *SpeedButtonKUtca, *SpeedButtonKapcsolat_Insert, *SpeedButtonKapcsolat_Post,
        *SpeedButtonKapcsolat_Delete, *SpeedButtonKapcsolat_Cancel, *SpeedButtonKapcsolat_Refresh;
    // --- headcounts ("Létszámadatok")
    struct Headcount {
        int present = 0;       // statusz <> 'Kilépett'
        int classes[4] = {};   // A to D among the present
        int left = 0;          // statusz = 'Kilépett'
        int classTotal() const { return classes[0] + classes[1] + classes[2] + classes[3]; }
    };
    QWidget* PanelLetszam = nullptr;
    QToolButton* SpeedButtonLetszamClose = nullptr;  // "Ablak bezárása"
    QLabel *LabelTelephelyLetszam, *LabelOsszesLetszam;
    QLabel *LabelSiteClass[4], *LabelPartnerClass[4], *LabelSiteTotal, *LabelPartnerTotal, *LabelSiteLeft,
        *LabelPartnerLeft;
    Headcount SiteHeadcount, PartnerHeadcount;
    // The print centre "Nyomtatási vezérlő" of the nine employer printouts.
    TPartnerPrint* Printing = nullptr;
    // The employer import from a workbook and its sample workbook.
    QToolButton *BitBtn3 = nullptr, *BitBtnMinta = nullptr;
    void BitBtn3Click();
    void BitBtnMintaClick();

    // The guard over all three datasets: true (after the message) while the
    // employer, a site or a contact is being inserted or edited.
    bool EditGuard();

    void InsertPartner();
    void EditPartner();
    void DeletePartner();
    void SpeedButton_RefreshClick();
    void SpeedButtonUtcaClick();
    void SpeedButtonTeaorClick();
    void SpeedButtonEmailClick();
    void SpeedButtonBesorolasHelpClick();
    void SpeedButtonLetszamClick();
    void CountHeadcounts();
    void ComboBoxLetszamKatChange(int index);

    void SpeedButtonTelephely_InsertClick();
    void SpeedButtonTelephely_DeleteClick();
    void SpeedButtonTelephely_CancelClick();
    void SpeedButtonKapcsolat_InsertClick();
    void SpeedButtonKapcsolat_DeleteClick();
    void SpeedButtonKapcsolat_CancelClick();
    void SpeedButtonKUtcaClick();
    // The seat: the site with the smallest key of the current employer.
    bool CurrentSiteIsSeat() const;

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonHelpClick() override;
    // The employer grid entered by the user: the list is read again, so that
    // another workstation's changes show.
    void DBGridEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetListParams() override;
    void SetInsertDefaults() override;
    void AfterPostRecord(bool inserted) override;
    void AfterOpenList() override;
    core::RecordList* ActiveList() override;
    void PrintKey() override;     // F5: the employer sheet at once
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void buildEmployerPage();
    void buildSitePages();
    void buildContactPage();
    void buildHeadcountPanel();
    void wireDatasets();
    void refuseWhileOtherEditing(const db::DataSet& self);
    void saveSeat();
    void markSiteEmployees();
    void closeSiteIfTicked();
    void showLetszamKat();
    void showHeadcounts();
    void pickStreet(db::Query& query, ui::DbEdit* edit);
    void rewire(QAbstractButton* button, core::RecordList& list, std::function<void()> handler);

    bool m_closingSite = false;
    bool m_showingKat = false;
};

} // namespace basedata
