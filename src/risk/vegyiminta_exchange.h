#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"

#include <QDateTime>

class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace risk {

// "Vegyianyag minták exportálása": the rows the user marks in the chemical
// sample catalogue go into a new exchange workbook (.xlsx, one worksheet):
// A1 the number of rows, row 2 the 67 column names in field order, one sample
// a row from row 3. Font size 8; the heading cells centred, the values
// left-aligned, all vertically centred; each column as wide as its longest value.
class TFormVegyiminta_Export : public core::TFormSablon06 {
    Q_OBJECT
public:
    explicit TFormVegyiminta_Export(core::App& app, QWidget* parent = nullptr);

    db::Query ZQueryMinta;
    db::DataSource DataSourceMinta{&ZQueryMinta};
    QLineEdit* EditDirectory = nullptr;       // "Exportálás könyvtára:" (shows the file name)
    QToolButton* SpeedButtonDirectory = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // The file the next export writes; built at showing and after a folder pick.
    QString ExportFileName;

    void FormShow() override;
    void SpeedButtonDirectoryClick();
    void SpeedButtonExportClick() override;
    void SpeedButtonHelpClick() override;

    // The export file name for a moment: "<folder>/<prefix>_Vegyi_Minta_Export_<stamp>.xlsx".
    static QString BuildFileName(const QString& folder, const QString& prefix, const QDateTime& at);

private:
    void writeWorkbook(const QVector<int>& rows);
};

// "Vegyianyag minták importálása": a workbook chosen by the user is read into
// the staging table ie_vegyianyag_minta (checked whole first, written in one
// transaction); the rows the user marks are copied into the catalogue as new
// samples, in one transaction, as the grid holds them.
class TFormVegyiminta_Import : public core::TFormSablon06 {
    Q_OBJECT
public:
    explicit TFormVegyiminta_Import(core::App& app, QWidget* parent = nullptr);

    db::Query ZQueryIE;
    db::DataSource DataSourceIE{&ZQueryIE};
    QLineEdit* EditFile = nullptr;            // "Importálandó fájl:"
    QToolButton* SpeedButtonFile = nullptr;
    QCheckBox* CheckBoxImpJel = nullptr;      // "Importálás jelölése a NÉV-ben"
    QProgressBar* ProgressBar = nullptr;
    QWidget* PanelMsg = nullptr;
    QProgressBar* ProgressBarMsg = nullptr;
    QToolButton* SpeedButtonMsgOk = nullptr;  // "Rendben"

    void FormShow() override;
    void SpeedButtonFileClick();
    // Reads the workbook into the staging table; false (after the message)
    // when it cannot be read, leaving the staging table as it was.
    bool ReadWorkbook(const QString& fileName);
    void SpeedButtonImportClick() override;
    void SpeedButtonHelpClick() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMessagePanel();
};

} // namespace risk
