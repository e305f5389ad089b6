/*
 * Checks the conversion between integer colours and QColor in both directions, and the helpers
 * that colour a widget through its palette. System colours are looked up in the application
 * palette, while the two empty ones give an invalid QColor. The colour scheme is shared state, so
 * the test that changes it works from a saved copy and puts that back.
 */
#include "platform/ui/colors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Colors, TColorIsBlueGreenRed)
{
    // Red sits in the low byte: 33023 is 0x0080FF, so FF is red 255, 80 is green 128 and 00 is
    // blue 0.
    struct Case { int tcolor; int r, g, b; };
    const Case cases[] = {
        {33023, 255, 128, 0},          // $0080FF orange
        {4036593, 0xF1, 0x97, 0x3D},   // $3D97F1
        {0x0077D0FB, 0xFB, 0xD0, 0x77},
        {ui::clRed, 255, 0, 0},
        {ui::clNavy, 0, 0, 128},
        {ui::clBlack, 0, 0, 0},
        {ui::clWhite, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tcolor);
        const QColor color = ui::fromTColor(c.tcolor);
        EXPECT_EQ(color, QColor(c.r, c.g, c.b));
        EXPECT_EQ(ui::toTColor(color), c.tcolor);
    }
}

TEST(Colors, SystemAndEmptyColours)
{
    EXPECT_EQ(ui::fromTColor(ui::clBtnFace), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(ui::fromTColor(ui::clWindow), QApplication::palette().color(QPalette::Base));
    EXPECT_FALSE(ui::fromTColor(ui::clNone).isValid());
    EXPECT_FALSE(ui::fromTColor(ui::clDefault).isValid());
}

TEST(Colors, SchemeDefaultsAndSetter)
{
    const ui::ColorScheme saved = ui::colorScheme();
    EXPECT_EQ(saved.form, 0x0077D0FB);
    EXPECT_EQ(saved.panel, 0x008FD9FC);
    EXPECT_EQ(saved.grid, 0x00E0F3F3);
    EXPECT_EQ(saved.gridTitle, 0x00B5E4F2);
    EXPECT_EQ(saved.dbNav, 0x0005A2F5);

    ui::ColorScheme changed = saved;
    changed.form = ui::clAqua;
    ui::setColorScheme(changed);
    EXPECT_EQ(ui::colorScheme().form, ui::clAqua);
    // EXPECT failures do not leave the test, so this restore is reached even when a check above
    // fails.
    ui::setColorScheme(saved);
}

TEST(Colors, BackgroundPaintsWindowOrBase)
{
    QWidget panel;
    ui::setBackground(&panel, 33023);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 128, 0));
    // A child QWidget paints its Window colour only with this flag on; a line edit fills itself
    // from Base.
    EXPECT_TRUE(panel.autoFillBackground());

    QLineEdit edit;
    ui::setBackground(&edit, ui::clYellow);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));

    ui::setTextColor(&edit, ui::clRed);
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(255, 0, 0));
}

} // namespace
