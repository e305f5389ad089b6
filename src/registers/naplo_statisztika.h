#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QVector>

class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace ui {
class DbCheckBox;
class DbDateEdit;
class DbEdit;
}

namespace core {
class TDBInfoLabel;
}

namespace registers {

// The user's own yearly statistics queries: one row a period (optionally one
// employer), its counters section by section, the staff numbers corrected by
// hand, the computation on the selected row and its four-page printout.
class TFormNaplo_Statisztika : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormNaplo_Statisztika(core::App& app, QWidget* parent = nullptr);
    ~TFormNaplo_Statisztika() override;

    static constexpr int HelpContext = 52;
    static constexpr int HoverColor = 6861042;    // 0x68B0F2
    static constexpr int StaffColor = 11920626;   // 0xB5E4F2
    static constexpr int CounterColor = 15269887; // 0xE8FFFF, the other counters' cells

    db::Query ZQueryNaplo_Statisztika;
    db::DataSource DataSourceNaplo_Statisztika{&ZQueryNaplo_Statisztika};
    db::Query ZQueryPartner;   // the filter's employers: key, name, town

    // Section menu and its panels (in the menu's order).
    QVector<QToolButton*> SectionButtons;
    QStackedWidget* PanelStack = nullptr;
    QVector<QWidget*> Panels;
    QTabWidget* PageControl22 = nullptr;   // 2.2, opens on "Fizikai"

    // 1.1–1.7 and their hand correction.
    QVector<core::TDBInfoLabel*> StaffLabels;
    core::TDBInfoLabel* CurrentLabel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QWidget* PanelBevitel = nullptr;          // the single-value editor
    ui::DbEdit* DBEditBevitel = nullptr;
    QToolButton* SpeedButton24 = nullptr;     // "Ablak bezárása"

    // Query settings.
    ui::DbDateEdit* DBDateEditLekerdezes = nullptr;
    QComboBox* ComboBox1 = nullptr;           // the year
    core::TDBInfoLabel* DBInfoLabelKezdes = nullptr;
    core::TDBInfoLabel* DBInfoLabelBefejezes = nullptr;
    ui::DbCheckBox* DBCheckBox1 = nullptr;    // "Partnerre szűrés"
    QComboBox* ComboBoxPartner = nullptr;     // name and town; the item's data is partner_kod
    QProgressBar* ProgressBar1 = nullptr;     // main
    QProgressBar* ProgressBar2 = nullptr;     // sub
    QPushButton* Button1 = nullptr;           // "Statisztikai gyűjtés indítása"

    report::Report QuickRep1, QuickRep2, QuickRep3, QuickRep4;
    report::CompositeReport QRCompositeReport1;

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonHelpClick() override;

    // Brings panel `index` (0..10, the menu's order) to the front.
    void SpeedButtonClick(int index);
    int SettingsPanel() const { return 10; }
    // The year selector's text: the period becomes that year; a text that is
    // no whole number leaves the period and shows why.
    void ComboBox1Change(const QString& text);
    void DBCheckBox1Click();
    // The employer chosen in the drop-down (its index).
    void PartnerChosen(int index);
    // Hand correction: "0" ... "10" or "Bevitel" for the current staff label.
    void MenuClick(const QString& caption);
    void SpeedButton24Click();
    // The computation of the current row (a new row first when the list is empty).
    void Button1Click();
    // Sets the year selector from the row's datum_kezdes.
    void ShowYear();

    // The printout of the current row.
    report::Document PrepareDocument();

protected:
    void SetInsertDefaults() override;
    void PreviewReport() override;
    void AfterOpenList() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSettingsPanel();
    void buildReports();
    void syncPartnerCombo();
    core::TDBInfoLabel* counter(QWidget* parent, const QString& field, int color = CounterColor);
    bool hasRow() const;
};

} // namespace registers
