#pragma once
#include "platform/ui/form.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace ui {
class DbCheckBox;
}

namespace core {

class App;

// "Beállítások": the workstation's settings (colours, row limit, printer,
// display options) and the owner row's traffic-log option. Saving writes
// zelvonet.ini at once; the connection values are only shown.
class TFormOptions : public ui::Form {
    Q_OBJECT
public:
    explicit TFormOptions(App& app, QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Pages = nullptr;
    QWidget *PanelCommon = nullptr, *PanelNetwork = nullptr, *PanelPrinter = nullptr, *PanelColor = nullptr,
            *PanelEgyedi = nullptr;
    QCheckBox* CheckBox9 = nullptr;       // "Grafika kikapcsolása..." (Picture)
    QCheckBox* CheckBoxLimit = nullptr;   // "Limit bekapcsolása listázáshoz" (not LimitOff)
    QLineEdit* EditLimit = nullptr;       // LimitNum
    QLineEdit *EditHost = nullptr, *EditPort = nullptr, *EditProtocol = nullptr, *EditUser = nullptr,
              *EditPassword = nullptr;
    QComboBox* ComboBoxPrinter = nullptr;
    QCheckBox* CheckBox5 = nullptr;       // PrintPerPage, kept hidden
    // Form, panels, grid, grid title, navigation bar: the colour panels in the record's order.
    QLabel *PanelColorForm = nullptr, *PanelColorPanel = nullptr, *PanelColorGrid = nullptr,
           *PanelColorGridTitle = nullptr, *PanelColorDBNav = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Alapértékek visszaállítása"
    ui::DbCheckBox* DBCheckBox3 = nullptr;// the owner row's forgalminaplo
    QCheckBox* CheckBox1 = nullptr;       // Vizsg
    QCheckBox* CheckBox2 = nullptr;       // Phone
    QWidget* DBNavPanel = nullptr;
    QToolButton* SpeedButtonPost = nullptr;
    QToolButton* SpeedButtonExit = nullptr;
    QToolButton* SpeedButtonHelp = nullptr;

    // The colours the five panels show (0x00BBGGRR).
    int PanelColorValue(int index) const { return m_colors.value(index); }

    void FormShow();
    void TreeView1Change(int node);
    void CheckBox9Click();
    void CheckBoxLimitClick();
    // Double click on a colour panel (0 to 4).
    void ColorPanelDblClick(int index);
    void SpeedButton1Click();
    // Checks the limit, posts a pending owner-row change, applies the page
    // to the settings record and writes the file. False when refused.
    bool SpeedButtonPostClick();
    void SpeedButtonExitClick();

    static constexpr int DefaultColors[5] = {7852283, 9427452, 14742515, 11920626, 369397};

protected:
    void onShow() override { FormShow(); }
    bool onClose() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* colorPanel(int index) const;
    void paintColorPanels();
    void changed();

    App& m_app;
    QVector<int> m_colors = QVector<int>(5, 0);
    bool m_loading = false;
};

} // namespace core
