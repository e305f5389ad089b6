#pragma once
#include "core/dm.h"
#include "core/sablon.h"

namespace ui {
class DbEdit;
}

namespace core {

// "Tulajdonos": the one row of the service's own data (name, address,
// registration numbers, staff numbers). The form edits the first row of
// tulajdonos; with no row yet it starts a new one.
class TFormTulajdonos : public TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormTulajdonos(App& app, QWidget* parent = nullptr);

    db::Query ZQueryTulajdonos{&dm().ZConnection};
    db::DataSource DataSourceTulajdonos{&ZQueryTulajdonos};

    TPageControl* PageControl;
    ui::DbEdit* DBEditNev;
    ui::DbEdit* DBEditTelefon;
    ui::DbEdit* DBEditFax;
    ui::DbEdit* DBEditAdoszam;

    void SpeedButtonPostClick();
    void SpeedButtonCancelClick();
    void SpeedButtonHelpClick() override;

protected:
    void FormShow() override;
    bool CheckRecord() override;
    void AfterPostRecord(bool inserted) override;
    void AfterOpenList() override;
    bool onKeyPress(QKeyEvent* event) override;
};

} // namespace core
