#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"

namespace db { class Connection; }
namespace ui {
class DbCheckBox;
class DbEdit;
}

namespace risk {

// "Egyéni védőeszközök felvétele": the protective-equipment catalogue, group
// headings ("3.") with their numbered items ("3.01.") and standards. A new
// row is proposed the next free number of the current row's group.
class TFormFixdata_Eve : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormFixdata_Eve(core::App& app, QWidget* parent = nullptr);

    db::Query ZQueryEve;
    db::DataSource DataSourceEve{&ZQueryEve};
    ui::DbEdit* DBEditSzuloszov = nullptr;
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditSzabvany = nullptr;
    ui::DbCheckBox* DBCheckBoxSzulo = nullptr;

    // The code proposed for a new row when the cursor stands on a row coded
    // `currentCode`: the next number after the greatest code of its group
    // ("3.12." gives "3.13.", "2.09." gives "2.10."); a group with no item
    // yet gives its first ("2.01."); a greatest code whose number part is not
    // a number gives "".
    static QString ProposeCode(db::Connection& connection, const QString& currentCode);

    void FormShow() override;

protected:
    void SetInsertDefaults() override;

private:
    QString m_proposal;   // worked out before the insert, from the row the cursor was on
};

} // namespace risk
