#pragma once
// The other practice program's import window: its employers and patients on
// the left, the database's employers and the target site's employees on the
// right (administration/medikora.h).
#include "administration/medikora.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

#include <memory>

class QLabel;
class QToolButton;

namespace core { class App; }
namespace ui {
class DbGrid;
class TDirectoryDialog;
}

namespace administration {

class TFormAdminImport_Medikora : public ui::Form {
    Q_OBJECT
public:
    explicit TFormAdminImport_Medikora(core::App& app, QWidget* parent = nullptr);
    ~TFormAdminImport_Medikora() override;

    // The file's rows (their place in the file and the name shown).
    db::MemTable TablePartner, TablePaciens;
    db::DataSource DataSourceTablePartner, DataSourceTablePaciens;
    // The database: employers, the chosen employer's sites, the target site's employees.
    db::Query ZQueryPartner, ZQueryTelephely, ZQueryDolgozo;
    db::DataSource DataSourcePartner, DataSourceDolgozo;

    QLabel* PanelPath = nullptr;
    QToolButton* SpeedButtonDir = nullptr;
    ui::DbGrid* DBGridFilePartner = nullptr;
    ui::DbGrid* DBGridPartner = nullptr;
    ui::DbGrid* DBGridFilePaciens = nullptr;
    ui::DbGrid* DBGridDolgozo = nullptr;
    QToolButton* SpeedButtonPartnerCopy = nullptr;
    QToolButton* SpeedButtonPartnerCopyAll = nullptr;
    QToolButton* SpeedButtonDolgozoCopy = nullptr;
    ui::TDirectoryDialog* DirectoryDialog = nullptr;

    // The folder button's work after the choice.
    void openFolder(const QString& folder);
    void SpeedButtonDirClick();
    void SpeedButtonPartnerCopyClick();
    void SpeedButtonPartnerCopyAllClick();
    void SpeedButtonDolgozoCopyClick();
    // The employer list's current row becomes the target: its first site.
    void RefreshTarget();

    qint64 targetPartnerKod() const;
    qint64 targetTelephelyKod() const;

protected:
    void onCreate() override;
    void onShow() override;
    bool onClose() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void openSites(qint64 partnerKod, qint64 siteKod);
    void openEmployees();
    void reopenEmployers(qint64 partnerKod);
    ImportUser user();
    void warn(const QString& text);

    core::App& m_app;
    MedikoraFiles m_files;
};

} // namespace administration
