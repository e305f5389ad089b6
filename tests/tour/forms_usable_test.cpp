// Every registered form opens usable: at its opening size no visible edit,
// combo box, label or grid is squeezed below what it needs, no label's text
// is cut, and grids show only the columns their form configured, with their
// titles. One loop over the registry, so every later form is checked too.
#include "platform/ui/form.h"
#include "support/test_database.h"
#include "tour/form_tour.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

namespace {

class FormsOpenUsable : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        formtour::fillSampleRows(conn());
    }
};

TEST_F(FormsOpenUsable, EveryRegisteredFormOpensReadableAtItsOpeningSize)
{
    formtour::Tour tour(database().params());
    const QStringList names = tour.formNames();
    ASSERT_TRUE(names.contains(QStringLiteral("TFormDolgozo_OrvAlk")));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const QString& name : names) {
        QDialog* form = tour.show(name);
        ASSERT_NE(form, nullptr) << name.toStdString();
        if (qobject_cast<ui::Form*>(form))
            EXPECT_TRUE(screen.expandedTo(form->size()) == screen)
                << name.toStdString() << " is larger than the screen";
        const QStringList faults = formtour::readabilityFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        tour.hide(form);
    }
}

} // namespace
