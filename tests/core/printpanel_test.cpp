/*
 * Checks the panel that a form shows over itself to choose what to print. Popup shows it, the
 * choices are clicked, and the start button hands the panel to onStart, which reads the selection.
 * One test covers single choice, hiding and placing; the other covers free ticking and the places
 * for extra controls.
 */
#include "core/printpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using core::TPanelPrinterCenter;

// The panel sits at 240, 80 within a 785 by 500 area centred on the form. For 795 by 498 this
// gives 245, 79; for 1200 by 800 it gives 447, 230.
QPoint expectedPlace(const QWidget* form)
{
    return {(form->width() - 785) / 2 + 240, (form->height() - 500) / 2 + 80};
}

TEST(PrintPanel, RadioChoicesPrintOneAndKeepTheirPlace)
{
    QDialog form;
    form.resize(795, 498);
    auto* panel = new TPanelPrinterCenter(&form, TPanelPrinterCenter::Radio, {QStringLiteral("Egy"), QStringLiteral("Kettő")});
    form.show();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->LabelTitle->text(), QStringLiteral("Nyomtatási vezérlő"));
    EXPECT_EQ(panel->SpeedButtonClose->toolTip(), QStringLiteral("Ablak bezárása"));
    EXPECT_EQ(panel->SpeedButtonStart->text(), QStringLiteral("Nyomtatás indítása"));
    EXPECT_EQ(panel->SpeedButtonAll, nullptr);
    EXPECT_EQ(panel->CheckedIndex(), 0);   // the first is chosen at first
    QList<int> printed;
    // Starts as true, so only a call of onStart with the panel already hidden can turn it false.
    bool visibleWhilePrinting = true;
    panel->onStart = [&](TPanelPrinterCenter& p) {
        printed << p.CheckedIndex();
        visibleWhilePrinting = p.isVisible();
    };
    panel->Popup();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), expectedPlace(&form));
    panel->Choices[1]->click();
    // A second click on the chosen radio button must not clear it.
    panel->Choices[1]->click();
    EXPECT_EQ(panel->CheckedIndex(), 1);
    panel->SpeedButtonStart->click();
    EXPECT_EQ(printed, QList<int>{1});
    EXPECT_FALSE(visibleWhilePrinting);   // hidden before the print by default
    form.resize(1200, 800);
    // The panel is hidden at this point, yet it still follows the new size of the form.
    EXPECT_EQ(panel->pos(), expectedPlace(&form));

    // A form that hides it itself once the print is done.
    panel->HideBeforePrint = false;
    panel->Popup();
    panel->SpeedButtonStart->click();
    EXPECT_TRUE(visibleWhilePrinting);
    EXPECT_TRUE(panel->isVisible());
    panel->SpeedButtonClose->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(printed.size(), 2);
}

TEST(PrintPanel, TickChoicesWithAllAndNone)
{
    QDialog form;
    form.resize(795, 498);
    auto* panel = new TPanelPrinterCenter(&form, TPanelPrinterCenter::Tick,
                                          {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ASSERT_NE(panel->SpeedButtonAll, nullptr);
    // Unlike the radio kind, nothing is chosen at first.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(panel->IsChecked(i));
    panel->Choices[0]->click();
    panel->Choices[2]->click();
    EXPECT_TRUE(panel->IsChecked(0) && !panel->IsChecked(1) && panel->IsChecked(2));
    panel->SpeedButtonAll->click();
    EXPECT_TRUE(panel->IsChecked(0) && panel->IsChecked(1) && panel->IsChecked(2));
    panel->SpeedButtonNone->click();
    EXPECT_FALSE(panel->IsChecked(0) || panel->IsChecked(1) || panel->IsChecked(2));
    // An index past the last choice counts as not ticked; ChoiceRow answers such an index with
    // null.
    EXPECT_FALSE(panel->IsChecked(7));
    // Room for further option controls and for a control beside a choice.
    auto* extra = new QToolButton(panel);
    panel->Options()->addWidget(extra);
    panel->ChoiceRow(1)->addWidget(new QToolButton(panel));
    EXPECT_EQ(panel->ChoiceRow(5), nullptr);
}

} // namespace
