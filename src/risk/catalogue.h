#pragma once
#include "core/sablon.h"

namespace risk {

// A catalogue of the risk assessments that also serves as a picker. The
// caller sets PickerMode before showing it; in picker mode the selection bar
// ("Kiválasztás", "Kilépés" and the roll button) replaces the edit panel and
// the button bar. "Kiválasztás" on a row stores the choice (WriteChoice),
// sets SelectResult 0 and closes; every other way out leaves SelectResult 1.
// The roll button reveals the edit panel to users with the right u_kockazat,
// so that they can edit the catalogue inside the picker; until then the
// grid's Insert and Delete do nothing.
class TFormRiskCatalogue : public core::TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(int SelectResult MEMBER SelectResult)
public:
    bool PickerMode = false;
    int SelectResult = 1;

    QWidget* PanelSelect = nullptr;
    QToolButton* SpeedButtonSelected = nullptr;    // "Kiválasztás"
    QToolButton* SpeedButtonSelectClose = nullptr; // "Kilépés"
    QToolButton* SpeedButtonUpRoll = nullptr;      // reveals the edit panel
    QToolButton* SpeedButtonDownroll = nullptr;    // hides it again

    void SpeedButtonSelectedClick();
    void SpeedButtonSelectCloseClick();
    void SpeedButtonUpRollClick();
    void SpeedButtonDownrollClick();

    void FormShow() override;

protected:
    explicit TFormRiskCatalogue(core::App& app, QWidget* parent = nullptr);
    // Copies the current row into the form's result fields.
    virtual void WriteChoice() = 0;
    // Clears the result fields at the start of a picker showing.
    virtual void ClearChoice() {}
    // The edit panel and the button bar, shown or hidden together.
    void showEditing(bool on);
};

} // namespace risk
