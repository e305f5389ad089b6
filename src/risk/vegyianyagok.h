#pragma once
#include "platform/db/query.h"
#include "risk/catalogue.h"

namespace ui {
class DbComboBox;
class DbEdit;
}

namespace risk {

class TCodeTable;

// "Vegyianyagok": named chemicals with CAS and EU numbers, hazard symbols,
// phrases, nature of the hazard and physical state. The list can be ordered
// by key or by name with a click on the column title. In picker mode
// "Kiválasztás" returns the row's name, numbers, symbols and R and S phrases.
class TFormFixdata_Vegyianyagok : public TFormRiskCatalogue {
    Q_OBJECT
    Q_PROPERTY(QString SelectedNev MEMBER SelectedNev)
    Q_PROPERTY(QString SelectedEuszam MEMBER SelectedEuszam)
    Q_PROPERTY(QString SelectedCas MEMBER SelectedCas)
    Q_PROPERTY(QString SelectedVeszely MEMBER SelectedVeszely)
    Q_PROPERTY(QString SelectedRMondat MEMBER SelectedRMondat)
    Q_PROPERTY(QString SelectedSMondat MEMBER SelectedSMondat)
public:
    explicit TFormFixdata_Vegyianyagok(core::App& app, QWidget* parent = nullptr);

    QString SelectedNev, SelectedEuszam, SelectedCas, SelectedVeszely, SelectedRMondat, SelectedSMondat;

    db::Query ZQueryVegyianyag;
    db::DataSource DataSourceVegyianyag{&ZQueryVegyianyag};
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditVeszely = nullptr;
    ui::DbComboBox* DBComboBoxJellege = nullptr;
    ui::DbComboBox* DBComboBoxHalmazallapot = nullptr;
    QToolButton* SpeedButtonVeszelyInfo = nullptr;
    TCodeTable* PanelHelp = nullptr;

    // Orders the list by "vegyianyag_kod" or "nev" (the grid's title click)
    // and marks that column's title; other columns do nothing.
    void DBGridTitleClick(const QString& fieldName);
    QString SortField() const { return m_sortField; }
    void SpeedButtonVeszelyInfoClick();
    void FormShow() override;

protected:
    void WriteChoice() override;
    void ClearChoice() override;

private:
    void setOrder(const QString& fieldName);
    QString m_sortField;
};

} // namespace risk
