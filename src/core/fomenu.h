#pragma once
#include <QMainWindow>

namespace core {

class App;

// The main window. Closing it is the client's shutdown.
class TFormFomenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormFomenu(App& app, QWidget* parent = nullptr);

    // The shutdown steps of the close handler: backup question, settings
    // file, the user's login flag, the connection.
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& m_app;
    bool m_closed = false;
};

} // namespace core
