/*
 * Runs one catalogue form in two layouts, as an ordinary editor or as a modal picker. FormShow
 * picks the layout from PickerMode and resets the result before the user can act. A choice passes
 * EditGuard, then WriteChoice and SelectResult, and setModalResult comes last, so the caller finds
 * the result fields filled when the dialog returns. showEditing keeps the edit panel, the button
 * bar and the grid's editable flag in step for both layouts and both roll buttons.
 */
#include "risk/catalogue.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QToolButton>

namespace risk {

TFormRiskCatalogue::TFormRiskCatalogue(core::App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    PanelSelect = makePanel(PanelClient, "PanelSelect");
    auto* bar = new QHBoxLayout(PanelSelect);
    bar->setContentsMargins(2, 2, 2, 2);
    SpeedButtonSelected = makeButton(PanelSelect, "SpeedButtonSelected", QStringLiteral("Kiválasztás"));
    SpeedButtonSelectClose = makeButton(PanelSelect, "SpeedButtonSelectClose", QStringLiteral("Kilépés"));
    SpeedButtonUpRoll = makeButton(PanelSelect, "SpeedButtonUpRoll", QStringLiteral("▲"), QStringLiteral("Tábla frissítése"));
    SpeedButtonDownroll = makeButton(PanelSelect, "SpeedButtonDownroll", QStringLiteral("▼"), QStringLiteral("Tábla frissítése"));
    SpeedButtonDownroll->hide();
    bar->addWidget(SpeedButtonSelected);
    bar->addWidget(SpeedButtonSelectClose);
    bar->addStretch();
    bar->addWidget(SpeedButtonUpRoll);
    bar->addWidget(SpeedButtonDownroll);
    // Above the grid.
    m_column->insertWidget(0, PanelSelect);
    PanelSelect->hide();

    connect(SpeedButtonSelected, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonSelectedClick(); }); });
    connect(SpeedButtonSelectClose, &QToolButton::clicked, this, [this] { SpeedButtonSelectCloseClick(); });
    connect(SpeedButtonUpRoll, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonUpRollClick(); }); });
    connect(SpeedButtonDownroll, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonDownrollClick(); }); });
}

void TFormRiskCatalogue::showEditing(bool on)
{
    PanelAlap->setVisible(on);
    DBNavPanel->setVisible(on);
    // The grid's Insert and Delete act only where the edit panel can be seen.
    List.config.editable = on;
}

void TFormRiskCatalogue::FormShow()
{
    TFormSablon02::FormShow();
    core::LocateLoggedInUser(app());
    SpeedButtonPrint->hide();
    SpeedButtonUpRoll->show();
    SpeedButtonDownroll->hide();
    PanelSelect->setVisible(PickerMode);
    showEditing(!PickerMode);
    if (PickerMode) {
        // Starts as "nothing chosen", so closing the window by some route other than the select
        // button reads as a cancel.
        SelectResult = 1;
        ClearChoice();
    }
    List.focusGrid();
}

void TFormRiskCatalogue::SpeedButtonSelectedClick()
{
    // EditGuard is asked last, once there is a row to choose; when it returns true the picker
    // stays open and nothing is written.
    db::Query* q = List.query();
    if (!q || !q->isActive() || q->isEmpty() || EditGuard())
        return;
    WriteChoice();
    SelectResult = 0;
    setModalResult(ui::mrOk);
}

void TFormRiskCatalogue::SpeedButtonSelectCloseClick()
{
    SelectResult = 1;
    setModalResult(ui::mrCancel);
}

void TFormRiskCatalogue::SpeedButtonUpRollClick()
{
    if (!core::LocateLoggedInUser(app()))
        return;
    // The rights are read from the logged-in user's row, so the lookup above has to succeed first.
    // Either column is enough.
    const db::DataSet& user = dm().ZQueryUser;
    if (!user.fieldByName(QStringLiteral("u_kockazat")).asBool()
        && !user.fieldByName(QStringLiteral("superuser")).asBool())
        return;
    showEditing(true);
    SpeedButtonUpRoll->hide();
    SpeedButtonDownroll->show();
}

void TFormRiskCatalogue::SpeedButtonDownrollClick()
{
    // While EditGuard returns true the panel stays visible, so an edit in progress is not hidden
    // from the user.
    if (EditGuard())
        return;
    showEditing(false);
    SpeedButtonDownroll->hide();
    SpeedButtonUpRoll->show();
    List.focusGrid();
}

} // namespace risk
