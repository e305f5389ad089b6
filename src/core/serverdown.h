#pragma once
#include "platform/ui/form.h"

class QToolButton;
class QPushButton;

namespace core {

class App;

// Shown by the heartbeat when the database cannot be reached. "Munka
// folytatása" is disabled whenever the window appears and enabled by the
// heartbeat once the server answers again; the close button ends the program.
class TFormServerDown : public ui::Form {
    Q_OBJECT
public:
    explicit TFormServerDown(App& app, QWidget* parent = nullptr);

    QPushButton* ButtonContinue;   // "Munka folytatása"
    QToolButton* ButtonClose;      // "Ablak bezárása"

    void EnableContinue();
    void ButtonContinueClick();
    void ButtonCloseClick();

protected:
    void onShow() override;

private:
    App& m_app;
};

} // namespace core
