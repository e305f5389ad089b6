#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace core {

// The forms the main window (and other forms) open by name. A subsystem
// registers its forms once at start-up; until a name is registered the
// actions that open it stay disabled. Each form is made once, at its first
// use or by createAll(), and lives as long as the registry.
//
//   app.forms().addForm("TFormPartner", [&app] { return std::make_unique<TFormPartner>(app); });
//   app.forms().open("TFormFixdata_BNO", {{"PickerMode", false}});
//
// Fields a caller sets before showing a form (PickerMode, HelpTopic,
// SelectedDolgozoKod...) travel as Qt properties: the form declares them with
// Q_PROPERTY (or reads them back with property()).
class FormRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<QDialog>()>;
    using Command = std::function<void()>;

    explicit FormRegistry(QObject* parent = nullptr);
    ~FormRegistry() override;

    // Registering a name again replaces the earlier entry (and drops its form).
    void addForm(const QString& name, Factory factory);
    // Something an action runs that is not a form of its own (the update
    // check, the backup run at shutdown).
    void addCommand(const QString& name, Command command);
    void remove(const QString& name);

    bool has(const QString& name) const;
    bool isCommand(const QString& name) const;
    QStringList names() const;   // in registration order

    // The form, made at its first use; nullptr for a command or an unknown name.
    QDialog* form(const QString& name);
    template <class T> T* form(const QString& name) { return qobject_cast<T*>(form(name)); }
    // Makes every registered form that does not exist yet, in registration order.
    void createAll();

    // Sets the properties, then shows the form modally (ui::Form::showModal for
    // our forms) and returns the modal result; runs a command and returns 0.
    // An unknown name does nothing and returns 0.
    int open(const QString& name, const QVariantMap& properties = {});
    // The same, shown modeless (help and about windows).
    void show(const QString& name, const QVariantMap& properties = {});

signals:
    // A name was added or removed: whoever enables actions by it looks again.
    void changed();

private:
    struct Entry {
        QString name;
        Factory factory;
        Command command;
        std::unique_ptr<QDialog> instance;
    };
    void add(const QString& name, Factory factory, Command command);
    // The form with its properties set, or nullptr when the name is unknown
    // or names a command (which has then run).
    QDialog* prepare(const QString& name, const QVariantMap& properties);
    bool erase(const QString& name);
    Entry* find(const QString& name);
    const Entry* find(const QString& name) const;
    static void apply(QDialog* form, const QVariantMap& properties);

    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace core
