#pragma once
// The selective old-version import: one old employer with all its sites, one
// old site under a chosen employer, or one old employee with all his records
// into a chosen site. The old data are shown from memory (three lists linked
// master to detail); the database side lists employers, their sites and the
// site's employees. Each copy is one transaction (administration/legacyimport.h).
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

#include <memory>

class QLabel;
class QProgressBar;
class QToolButton;

namespace core { class App; }
namespace ui {
class DbGrid;
class TDirectoryDialog;
}

namespace administration {

class LegacyImporter;

class TFormAdmin_Convert_Dolgozo : public ui::Form {
    Q_OBJECT
public:
    explicit TFormAdmin_Convert_Dolgozo(core::App& app, QWidget* parent = nullptr);
    ~TFormAdmin_Convert_Dolgozo() override;

    // Old side (from the chosen folder).
    db::MemTable TableZELVOPartner, TableZELVOTelephely, TableZELVODolgozo;
    db::DataSource DataSourceZELVOPartner, DataSourceZELVOTelephely, DataSourceZELVODolgozo;
    // Database side.
    db::Query ZQueryPartner, ZQueryTelephely, ZQueryDolgozo;
    db::DataSource DataSourcePartner, DataSourceTelephely, DataSourceDolgozo;

    QLabel* PanelPath = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    ui::DbGrid* DBGridDest = nullptr;   // old employers
    ui::DbGrid* DBGrid4 = nullptr;      // old sites
    ui::DbGrid* DBGrid1 = nullptr;      // old employees
    ui::DbGrid* DBGridSour = nullptr;   // employers
    ui::DbGrid* DBGrid3 = nullptr;      // sites
    ui::DbGrid* DBGrid2 = nullptr;      // employees
    QToolButton* SpeedButtonPartnerCopyAll = nullptr;
    QToolButton* SpeedButtonTelephelyCopy = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Panel6 = nullptr;
    ui::TDirectoryDialog* DirectoryDialog = nullptr;

    // Opens the old data folder (the folder button's work after the choice).
    void openFolder(const QString& folder);
    void SpeedButton2Click();
    void SpeedButtonPartnerCopyAllClick();
    void SpeedButtonTelephelyCopyClick();
    void SpeedButton1Click();
    void RefreshTargetSites();
    void RefreshTargetEmployees();

protected:
    void onCreate() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void fillOldSites();
    void fillOldEmployees();
    bool ready() const;
    // Runs one copy with the status line and progress bar, then reports.
    template <class F> void runCopy(F&& copy);

    core::App& m_app;
    std::unique_ptr<LegacyImporter> m_importer;
};

} // namespace administration
