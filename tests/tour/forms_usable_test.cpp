// Every registered form opens usable on a practice's usual screen (1280x1024
// less a task bar), in the designed font and, in a second run, in another
// family at a larger size (ZELVO_TEST_FONT): at its opening size no visible
// edit, combo box, label or grid is squeezed below what it needs, no label's
// text or date cell is cut, grids show only the columns their form
// configured, every push and speed button is in sight, and the form fits the
// screen. The panels a form opens over itself (print panels, town lists) are
// checked the same way, and a form opened a third time looks as it did the
// first time. One loop over the registry, so every later form is checked too.
#include "platform/ui/form.h"
#include "support/test_database.h"
#include "support/test_font.h"
#include "tour/form_tour.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

class FormsOpenUsable : public formtour::SampleRowsTest {};

TEST_F(FormsOpenUsable, EveryRegisteredFormAndItsPanelsOpenReadableWithTheirButtonsInSight)
{
    formtour::Tour tour(database().params());
    const QStringList names = tour.formNames();
    ASSERT_TRUE(names.contains(QStringLiteral("TFormDolgozo_OrvAlk")));
    for (const QString& name : names) {
        QDialog* form = tour.show(name);
        ASSERT_NE(form, nullptr) << name.toStdString();
        const QMap<QString, QSize> first = formtour::controlSizes(form);
        QStringList faults = formtour::readabilityFaults(form) + formtour::reachFaults(form);
        tour.hide(form);
        // Opened again and again, the form looks as it did the first time.
        for (int opening = 2; opening <= 3; ++opening) {
            form = tour.show(name);
            ASSERT_NE(form, nullptr) << name.toStdString();
            const QMap<QString, QSize> again = formtour::controlSizes(form);
            for (auto it = first.begin(); it != first.end(); ++it)
                if (again.contains(it.key()) && again[it.key()] != it.value())
                    faults << QStringLiteral("at opening %1, %2: %3x%4, first %5x%6")
                                  .arg(opening).arg(it.key()).arg(again[it.key()].width())
                                  .arg(again[it.key()].height()).arg(it.value().width()).arg(it.value().height());
            if (opening < 3)
                tour.hide(form);
        }
        faults += formtour::panelFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        tour.hide(form);
    }
}

} // namespace

int main(int argc, char** argv)
{
    formtour::useUsualScreen();
    QApplication app(argc, argv);
    const QString font = testsupport::useTestFont();
    std::printf("Forms drawn with %s\n", qPrintable(font));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
