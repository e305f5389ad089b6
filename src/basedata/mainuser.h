#pragma once
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QLineEdit;
class QToolButton;

namespace core {
class App;
class TDBInfoLabel;
class TownLookup;
}
namespace ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
}

namespace basedata {

// "Felhasználó adatai": the logged-in user's own row of zelvo_user (name,
// signature data, place of issue, personal options). The password is stored
// as a hash: the password edit starts empty and a password typed into it
// replaces the stored one when the row is posted.
class TFormMainUser : public ui::Form {
    Q_OBJECT
public:
    explicit TFormMainUser(core::App& app, QWidget* parent = nullptr);
    ~TFormMainUser() override;

    db::Query ZQueryMainUser;
    db::DataSource DataSourceMainUser{&ZQueryMainUser};
    db::Query ZQueryHelyseg;   // the towns under the place-of-issue edit
    db::DataSource DataSourceHelyseg{&ZQueryHelyseg};

    QWidget* PanelClient = nullptr;
    QWidget* DBNavPanel = nullptr;
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditAlairas = nullptr;
    QLineEdit* EditJelszo = nullptr;
    ui::DbEdit* DBEditPecsetszam = nullptr;
    ui::DbEdit* DBEditBeosztas = nullptr;
    ui::DbEdit* DBEditAntsz = nullptr;
    ui::DbEdit* DBEditKelthely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;   // the town list under the place-of-issue edit
    ui::DbCheckBox* DBCheckBoxKelthely = nullptr;     // "Kelthely alkalmazása"
    ui::DbCheckBox* DBCheckBoxAlairas = nullptr;      // "Aláírás alkalmazása"
    ui::DbCheckBox* DBCheckBoxNaptar = nullptr;       // "Naptár kikapcsolása"
    ui::DbCheckBox* DBCheckBoxDolgozo = nullptr;      // "Kilépett dolgozók szűrése"
    ui::DbCheckBox* DBCheckBoxPartner = nullptr;      // "Kiléptetett partnerek szűrése"
    ui::DbCheckBox* DBCheckBoxPecsetszam = nullptr;   // "Pecsétszám az aláírásoknál"
    core::TDBInfoLabel* DBInfoLabelFelhasznalo = nullptr;
    core::TDBInfoLabel* DBInfoLabelGroup = nullptr;
    QToolButton* SpeedButtonPost = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;
    QToolButton* SpeedButton_Refresh = nullptr;
    QToolButton* SpeedButtonHelp = nullptr;

    // F2: checks the name, stores the row (and a new password) in one
    // transaction and refreshes the data module's user row.
    void SpeedButtonPostClick();
    // Esc: closes when the name edit has the focus, otherwise drops the change.
    void SpeedButtonCancelClick();
    void SpeedButton_RefreshClick();
    bool ChangePending() const;

protected:
    void onShow() override;
    bool onClose() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void openQuery();
    void updateButtons();
    core::App& m_app;
};

} // namespace basedata
