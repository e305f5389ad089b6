#pragma once
#include "platform/db/query.h"
#include "risk/catalogue.h"

#include <QMap>

class QMenu;

namespace core { class TPageControl; }
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbMemo;
}

namespace risk {

class TCodeTable;

// "Vegyi minták": the chemical sample catalogue, one row per hazardous
// substance or mixture as its safety data sheet describes it. Also the
// sample picker of the risk estimation and the survey: with PickerMode set,
// "Kiválasztás" returns the chosen row's key in SelectedKod.
class TFormVegyi_Minta : public TFormRiskCatalogue {
    Q_OBJECT
    Q_PROPERTY(int SelectedKod MEMBER SelectedKod)
public:
    explicit TFormVegyi_Minta(core::App& app, QWidget* parent = nullptr);

    int SelectedKod = 0;

    db::Query ZQueryMinta;
    db::DataSource DataSourceMinta{&ZQueryMinta};

    core::TPageControl* PageControl = nullptr;
    core::TPageControl* PageControlEve = nullptr;
    core::TPageControl* PageControlInt = nullptr;
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditVeszely = nullptr;
    ui::DbEdit* DBEditVeszelyJelleg = nullptr;
    ui::DbComboBox* DBComboBoxHalmazallapot = nullptr;
    ui::DbComboBox* DBComboBoxTuzosztaly = nullptr;
    QVector<ui::DbCheckBox*> Cimkezes;      // GHS01 .. GHS09
    QVector<QLabel*> Pictures;              // the pictograms above them
    QMap<QString, ui::DbMemo*> Memos;       // by field
    QMap<QString, QMenu*> Popups;           // the text snippets of each memo, by field
    QToolButton* SpeedButtonVeszelyInfo = nullptr;
    QToolButton* SpeedButtonVJInfo = nullptr;
    QToolButton* SpeedButton17 = nullptr;   // "Vegyianyag másolása"
    TCodeTable* PanelHelp = nullptr;        // the pictogram table
    TCodeTable* PanelVJ = nullptr;          // the hazard-nature table

    void SpeedButton17Click();
    void SpeedButtonVeszelyInfoClick();
    void SpeedButtonVJInfoClick();
    void SpeedButtonHelpClick() override;
    void FormShow() override;

protected:
    void WriteChoice() override;

private:
    void buildBasePage(QWidget* page);
    void buildComponentsPage(QWidget* page);
    void buildLabelsPage(QWidget* page);
    ui::DbMemo* memo(QWidget* parent, const QString& field);
    QWidget* memoPage(const QString& field);
};

} // namespace risk
