#pragma once
#include <QFrame>
#include <functional>
#include <initializer_list>

class QKeyEvent;

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QToolButton;

namespace core {

// The print panel "Nyomtatási vezérlő" of the forms with several printouts:
// one choice per printout (radio buttons: one of them; tick boxes: any of
// them, with "all" and "none" buttons), room for further option controls,
// "Nyomtatás indítása" and a close button. It floats over its form and keeps
// the form's centring formula on every resize of the form:
//   left = (form width - 785) / 2 + 240, top = (form height - 500) / 2 + 80,
// moved in as far as needed to lie whole on the form; a form smaller than the
// panel grows to hold it when the panel pops up.
//
//   auto* panel = new TPanelPrinterCenter(this, TPanelPrinterCenter::Radio,
//                                         {"Orvosi igazolás nyomtatása", "Nyilatkozat nyomtatása"});
//   panel->onStart = [this](TPanelPrinterCenter& p) { print(p.CheckedIndex()); };
class TPanelPrinterCenter : public QFrame {
    Q_OBJECT
public:
    enum ChoiceKind { Radio, Tick };

    TPanelPrinterCenter(QWidget* form, ChoiceKind kind, const QStringList& captions);

    const ChoiceKind Kind;
    QLabel* LabelTitle = nullptr;                 // "Nyomtatási vezérlő"
    QList<QAbstractButton*> Choices;              // in the order of the captions
    QToolButton* SpeedButtonStart = nullptr;      // "Nyomtatás indítása"
    QToolButton* SpeedButtonClose = nullptr;      // hint "Ablak bezárása"
    QToolButton* SpeedButtonAll = nullptr;        // tick boxes only
    QToolButton* SpeedButtonNone = nullptr;       // tick boxes only

    // Hides the panel before the start routine runs (else the form hides it
    // when its printout is done).
    bool HideBeforePrint = true;
    std::function<void(TPanelPrinterCenter&)> onStart;

    // Row of choice `index`, to add a control beside it (a note button).
    QBoxLayout* ChoiceRow(int index) const;
    // Under the choices, for further option controls.
    QBoxLayout* Options() const { return m_options; }

    int CheckedIndex() const;                     // radio buttons: -1 when none
    bool IsChecked(int index) const;
    void SetChecked(int index, bool on = true);
    void SetAll(bool on);                         // tick boxes

    // Shows the panel in front of the form at its place.
    void Popup();
    void Start();                                 // "Nyomtatás indítása"
    void Centre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QBoxLayout*> m_rows;
    QBoxLayout* m_options = nullptr;
};

// The keys of a form with a print panel: each listed key prints its document
// (a failure goes to the error box), F12 shows the panel. False for any other key.
struct PrintKey {
    int key;
    std::function<void()> print;
};
bool HandlePrintKeys(QKeyEvent* event, TPanelPrinterCenter* panel, std::initializer_list<PrintKey> keys);

} // namespace core
