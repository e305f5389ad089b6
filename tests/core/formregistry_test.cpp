/*
 * Exercises the registry that keeps forms and commands under names. A factory is stored at
 * registration and run at the first use, after which the same form is reused, and properties given
 * to open reach it before it shows. The test is one continuous story on one registry, so the
 * counts in made, commands, changed and modalCount carry over from step to step. A scripted modal
 * handler answers for the user, so open returns without waiting.
 */
#include "core/formregistry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A form of a later subsystem that reads the fields its caller set.
class PickerForm : public ui::Form {
public:
    // Copied inside onShow, so they prove that the values were there when the form showed and not
    // just after open returned.
    QVariant pickerModeAtShow, topicAtShow;

protected:
    void onShow() override
    {
        pickerModeAtShow = property("PickerMode");
        topicAtShow = property("HelpTopic");
    }
};

TEST(FormRegistry, OpensRegisteredFormsOnceMadeAndRunsCommands)
{
    ui::Script script;
    ui::ScriptScope scope(script);
    // This value must come back out of open as the modal result.
    script.onModal([](QDialog*) { return ui::mrOk; });
    core::FormRegistry registry;
    QSignalSpy changed(&registry, &core::FormRegistry::changed);

    int made = 0;
    registry.addForm(QStringLiteral("TFormMinta"), [&made] {
        ++made;
        return std::make_unique<PickerForm>();
    });
    int commands = 0;
    registry.addCommand(QStringLiteral("UpdateCheck"), [&commands] { ++commands; });
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(registry.names(), (QStringList{QStringLiteral("TFormMinta"), QStringLiteral("UpdateCheck")}));
    EXPECT_TRUE(registry.has(QStringLiteral("TFormMinta")));
    EXPECT_TRUE(registry.isCommand(QStringLiteral("UpdateCheck")));
    EXPECT_EQ(made, 0) << "made at its first use";

    // Properties are set before the form shows; the modal result comes back.
    EXPECT_EQ(registry.open(QStringLiteral("TFormMinta"),
                            {{QStringLiteral("PickerMode"), false}, {QStringLiteral("HelpTopic"), 31}}),
              ui::mrOk);
    auto* form = dynamic_cast<PickerForm*>(registry.form(QStringLiteral("TFormMinta")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pickerModeAtShow, QVariant(false));
    EXPECT_EQ(form->topicAtShow, QVariant(31));
    // No properties this time, and the same form shows again: made stays at 1 while modalCount
    // goes to 2.
    registry.open(QStringLiteral("TFormMinta"));
    EXPECT_EQ(made, 1) << "one instance for the life of the registry";
    EXPECT_EQ(script.modalCount(), 2);

    // A command has no modal result and no form, so open gives 0 and form gives null, and the
    // modal count stays at 2.
    EXPECT_EQ(registry.open(QStringLiteral("UpdateCheck")), 0);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(registry.form(QStringLiteral("UpdateCheck")), nullptr);

    // Unknown names do nothing.
    EXPECT_EQ(registry.open(QStringLiteral("TFormNincs")), 0);
    registry.show(QStringLiteral("TFormNincs"));
    EXPECT_EQ(registry.form(QStringLiteral("TFormNincs")), nullptr);
    EXPECT_EQ(script.modalCount(), 2);

    // Registering a name again replaces the form; removing disables it.
    QPointer<PickerForm> old = form;
    // Registering again destroys the old form, which turns the QPointer null; the plain pointer
    // form must not be used from here on.
    registry.addForm(QStringLiteral("TFormMinta"), [] { return std::make_unique<PickerForm>(); });
    EXPECT_TRUE(old.isNull());
    registry.remove(QStringLiteral("UpdateCheck"));
    EXPECT_FALSE(registry.has(QStringLiteral("UpdateCheck")));
    // Two from the first registrations, one for the replacement and one for the removal; opening
    // or showing unknown names added none.
    EXPECT_EQ(changed.count(), 4);

    // Start-up makes every form at once, in registration order.
    QStringList order;
    // B is registered before A so that registration order can be told from alphabetical order.
    registry.addForm(QStringLiteral("B"), [&order] { order << QStringLiteral("B"); return std::make_unique<PickerForm>(); });
    registry.addForm(QStringLiteral("A"), [&order] { order << QStringLiteral("A"); return std::make_unique<PickerForm>(); });
    registry.createAll();
    EXPECT_EQ(order, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // Forms already made are left alone, so the factories do not run again and order keeps its two
    // entries.
    registry.createAll();
    EXPECT_EQ(order.size(), 2);
}

} // namespace
