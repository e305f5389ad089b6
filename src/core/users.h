#pragma once
#include "core/dm.h"
#include "core/sablon.h"

#include <QVector>

class QGroupBox;
class QLineEdit;

namespace ui {
class DbCheckBox;
class DbEdit;
class DbLookupComboBox;
}

namespace core {

// "Adminisztrátor - Felhasználók karbantartása": the users, their groups and
// rights. Users are listed and written through zelvo_user_adat (no password
// hashes); a password is set only when one is typed into EditPassword, and
// stored as a hash in the same transaction as the row.
class TFormUser : public TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormUser(App& app, QWidget* parent = nullptr);

    db::Query ZQueryUser{&dm().ZConnection};
    db::DataSource DataSourceUser{&ZQueryUser};
    db::Query ZQueryUser_Group{&dm().ZConnection};
    db::DataSource DataSourceUser_Group{&ZQueryUser_Group};

    ui::DbEdit* DBEditNev;
    ui::DbEdit* DBEditUser;
    QLineEdit* EditPassword;            // never shows the stored value
    ui::DbLookupComboBox* DBLookupComboBoxGroup;
    QToolButton* SpeedButton13;          // "Felhasználói csoport felvétele"
    QGroupBox* GroupBoxBiztonsag;        // " Biztonsági elemek elérése "
    // The right check boxes in the order of their table.
    QVector<ui::DbCheckBox*> RightBoxes;

    // Set when an insert starts on an empty users table.
    bool FirstUser() const { return m_firstUser; }

    void SpeedButton13Click();
    void SpeedButtonHelpClick() override;
    // Right boxes and the login name are read-only on a superuser's row; a
    // user who is not a superuser cannot change a superuser's name or password.
    void SuperuserLock();

protected:
    void FormShow() override;
    void SetInsertDefaults() override;
    bool CheckRecord() override;
    void BeforePostRecord() override;
    void AfterPostRecord(bool inserted) override;

private:
    bool loggedInSuperuser() const;
    bool rowIsSuperuser() const;

    bool m_firstUser = false;
    QString m_passwordToStore;   // taken when the post starts, stored with the row
};

// "Felhasználói csoportok": the user groups (not stamped).
class TFormUser_Group : public TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormUser_Group(App& app, QWidget* parent = nullptr);

    db::Query ZQueryUser_Group{&dm().ZConnection};
    db::DataSource DataSourceUser_Group{&ZQueryUser_Group};
    ui::DbEdit* DBEditUserGroup;

    void SpeedButtonHelpClick() override {}   // the group form's help button has no action

protected:
    void AfterPostRecord(bool inserted) override;
};

} // namespace core
