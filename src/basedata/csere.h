#pragma once
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QLineEdit;
class QToolButton;

namespace core {
class App;
}
namespace ui {
class DbGrid;
}

namespace basedata {

// "Csere": the choice of the current employer and site, stored in the
// logged-in user's row of zelvo_user (partner_kod, telephely_kod).
class TFormCsere : public ui::Form {
    Q_OBJECT
public:
    explicit TFormCsere(core::App& app, QWidget* parent = nullptr);
    ~TFormCsere() override;

    db::Query ZQueryPartner;
    db::DataSource DataSourcePartner{&ZQueryPartner};
    db::Query ZQueryTelephely;   // the sites of the current employer
    db::DataSource DataSourceTelephely{&ZQueryTelephely};

    ui::DbGrid* DBGridPartner = nullptr;     // "Partnerek listája"
    ui::DbGrid* DBGridTelephely = nullptr;   // "Telephelyek listája"
    QWidget* PanelFind = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* SpeedButtonPanelFindClose = nullptr;
    QToolButton* SpeedButtonOk = nullptr;    // "Rögzítés"
    QToolButton* SpeedButtonExit = nullptr;  // "Kilépés <Esc>"

    void FormShow();
    // Asks about an ended contract and a closed site, then stores the choice
    // in the user's row, shows it in the main window and closes.
    void SpeedButtonOkClick();
    void SpeedButtonExitClick();
    void EditFindChange();

protected:
    void onShow() override;
    bool onClose() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    core::App& m_app;
    bool m_finding = false;
};

} // namespace basedata
