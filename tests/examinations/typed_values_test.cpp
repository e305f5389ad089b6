// What the user types into an examination form and then acts on with a
// button or a drop-down is what the row stores: the keys go into the real
// editors, the clicks onto the real buttons, and the database row is read.
#include "exam_fixture.h"
#include "examinations/dolgozo_egyebalk.h"
#include "examinations/dolgozo_gepalk.h"
#include "examinations/dolgozo_orvalk.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/ui_test_util.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Types text as keystrokes (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const char16_t up = c.toUpper().unicode();
        const auto key = up < 0x100 && c.isPrint() ? Qt::Key(up) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

// Replaces an editor's text by typing, as a user who selected it all does.
void typeOver(QWidget* editor, const QString& text)
{
    editor->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    typeText(editor, text);
}

// Chooses an item of a combo box's list with the mouse: a click on its
// arrow (which also gives it the focus) opens the list.
void chooseFromList(QComboBox* combo, const QString& item)
{
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
    ASSERT_EQ(combo->window()->focusWidget(), combo);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);   // a release right after the opening is not a choice
    const int row = combo->findText(item);
    ASSERT_GE(row, 0) << item.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
}

class TypedValues : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("N-1"), QStringLiteral("2021-03-15"), QStringLiteral("Időszakos"));
    }
    // A stored row of Kiss Anna in `table`, with the columns given (SQL values).
    void addRow(const QString& table, const QString& columns, const QString& values)
    {
        const qint64 alap = conn().scalar(QStringLiteral("select dolgozo_alap_kod from dolgozo_alap")).toLongLong();
        conn().exec(QStringLiteral("insert into %1 (%1_pkod, %1_tkod, %1_dkod, %1_akod, naploszam, %2) "
                                   "values (1, 1, $1, $2, 'N-1', %3)")
                        .arg(table, columns, values),
                    {anna, alap});
    }
    examinations::TFormVizsgalat* show(const char* name)
    {
        auto* f = app.forms().form<examinations::TFormVizsgalat>(QLatin1String(name));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        auto* employees = showEmployees();
        EXPECT_TRUE(employees->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact));
        f->Today = [] { return QDate(2026, 3, 10); };
        f->ensureCreated();
        uitest::showActive(f);
        return f;
    }
    QString storedText(const QString& table, const char* column)
    {
        const QVariant v = conn().scalar(QStringLiteral("select %1::text from %2").arg(QLatin1String(column), table));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

// A form, its stored row, what is typed where, the control acted on, and the stored values after F2.
struct Case {
    const char* form;
    const char* table;
    const char* columns;
    const char* values;
    const char* editor;      // object name of the editor typed into
    const char* typed;
    const char* choice;      // "" or an item chosen from `control`'s list
    const char* control;     // the button clicked, or the drop-down chosen from
    std::vector<std::pair<const char*, const char*>> expected;
};

TEST_F(TypedValues, ButtonsAndDropDownsActOnWhatWasTyped)
{
    const Case cases[] = {
        // A new examination date typed over the old one, then the year button.
        {"TFormDolgozo_EgyebAlk", "dolgozo_egyebalk", "datum_kelt, datum_ervenyes", "'2021-03-15', '2023-03-15'",
         "DBDateEditKelt", "2022.05.20", "", "SpeedButton1",
         {{"datum_kelt", "2022-05-20"}, {"datum_ervenyes", "2024-05-20"}}},
        {"TFormDolgozo_OrvAlk", "dolgozo_orvalk", "datum_kelt, datum_ervenyes", "'2021-03-15', '2023-03-15'",
         "DBDateEditKelt", "2022.05.20", "", "SpeedButton1",
         {{"datum_kelt", "2022-05-20"}, {"datum_ervenyes", "2023-05-20"}}},
        // A verdict typed into its combo box: the validity follows the verdict stored.
        {"TFormDolgozo_GepAlk", "dolgozo_gepalk", "datum_kelt, alkalmas, csoport, datum_ervenyes",
         "'2026-03-10', 'alkalmatlan', '1. csoportú', null", "DBComboBoxAlkalmas", "alkalmas", "", "SpeedButtonPost",
         {{"alkalmas", "alkalmas"}, {"datum_ervenyes", "2030-06-15"}}},
        {"TFormDolgozo_GepAlk", "dolgozo_gepalk", "datum_kelt, alkalmas, csoport, datum_ervenyes",
         "'2026-03-10', 'alkalmas', '1. csoportú', '2030-06-15'", "DBComboBoxAlkalmas", "alkalmatlan", "",
         "SpeedButtonPost", {{"alkalmas", "alkalmatlan"}, {"datum_ervenyes", "<null>"}}},
        // A group chosen from the list on a browsed row: the edit starts, the validity is counted for it.
        {"TFormDolgozo_GepAlk", "dolgozo_gepalk", "datum_kelt, alkalmas, csoport, datum_ervenyes",
         "'2026-03-10', 'alkalmas', '1. csoportú', '2030-06-15'", "", "", "2. csoportú", "DBComboBoxCsoport",
         {{"csoport", "2. csoportú"}, {"datum_ervenyes", "2028-06-15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control + " " + c.typed + c.choice);
        conn().exec(QStringLiteral("delete from %1").arg(QLatin1String(c.table)));
        addRow(QLatin1String(c.table), QLatin1String(c.columns), QString::fromUtf8(c.values));
        auto* f = show(c.form);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->ZQueryVizsgalat.recordCount(), 1);
        ASSERT_EQ(f->ZQueryVizsgalat.state(), db::State::Browse);
        if (*c.editor) {
            auto* editor = f->findChild<QWidget*>(QLatin1String(c.editor));
            ASSERT_TRUE(editor);
            typeOver(editor, QString::fromUtf8(c.typed));
        }
        if (*c.choice) {
            auto* combo = f->findChild<QComboBox*>(QLatin1String(c.control));
            ASSERT_TRUE(combo);
            chooseFromList(combo, QString::fromUtf8(c.choice));
            EXPECT_EQ(f->ZQueryVizsgalat.state(), db::State::Edit);
        } else {
            auto* button = f->findChild<QToolButton*>(QLatin1String(c.control));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTest::keyClick(f, Qt::Key_F2);
        EXPECT_EQ(f->ZQueryVizsgalat.state(), db::State::Browse);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(storedText(QLatin1String(c.table), column), QString::fromUtf8(value)) << column;
        f->close();
        script.clear();
    }
}

TEST_F(TypedValues, ACategoryTileAppendsToTheTypedCategories)
{
    addRow(QStringLiteral("dolgozo_gepalk"), QStringLiteral("datum_kelt, alkalmas, csoport, kategoria"),
           QStringLiteral("'2026-03-10', 'alkalmas', '1. csoportú', 'B, '"));
    auto* f = static_cast<examinations::TFormDolgozo_GepAlk*>(show("TFormDolgozo_GepAlk"));
    ASSERT_TRUE(f);
    typeOver(f->findChild<QWidget*>(QStringLiteral("DBEditKategoria")), QStringLiteral("AM, "));
    f->PanelHelp->show();
    QTest::mouseDClick(f->CategoryTiles.at(6), Qt::LeftButton);   // "B"
    QTest::keyClick(f, Qt::Key_F2);
    EXPECT_EQ(storedText(QStringLiteral("dolgozo_gepalk"), "kategoria"), QStringLiteral("AM, B, "));
    f->close();
}

} // namespace
