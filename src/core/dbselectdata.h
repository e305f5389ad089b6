#pragma once
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

namespace ui {
class DbGrid;
}

namespace core {

// The record picker. A form keeps one per look-up, configured once:
//
//   TDBSelectData SelectAlap;
//   SelectAlap.DialogCaption = "Alapstátusz kiválasztása";
//   SelectAlap.ListSource = &DataSourceAlapLista;   // opened and positioned by the caller
//   SelectAlap.ListField = "vizsgalatfajta";
//   SelectAlap.KeyField = "dolgozo_alap_kod";
//   SelectAlap.DataSource = &DataSourceOrvAlk;      // none: a pure chooser
//   SelectAlap.DataField = "dolgozo_orvalk_akod";
//   if (SelectAlap.Execute()) ... the list stands on the confirmed row ...
//
// Execute shows a modal list window over the list dataset; the user finds a
// row by typing and confirms it; the key of that row is written into the
// target field (replacing it, or appended after a separator) and true is
// returned. The list dataset stays on the row the user last selected.
class TDBSelectData : public QObject {
    Q_OBJECT
public:
    enum FFindType { CaseInsensitive, PartialKey };
    enum FWriteFieldType { wfAdd, wfClear };

    explicit TDBSelectData(QObject* parent = nullptr);

    // After each successful find the box shows the found row's whole value,
    // the part not typed selected.
    bool AutoComplete = false;
    // CaseInsensitive: the whole value, case ignored; PartialKey: the value
    // begins with the typed text, case-sensitive.
    FFindType FindOptions = CaseInsensitive;
    FWriteFieldType WriteField = wfClear;
    QChar WriteFieldSeparator = QLatin1Char(',');
    QString DialogCaption;
    int ColorPanelNav = 33023;
    int ColorGrid = 15917469;
    int ColorGridFixed = 15645263;
    int ColorGridRows = 4111344;   // kept with the settings; the window does not use it
    QString DataField;
    QPointer<db::DataSource> DataSource;
    // Row marking: rows whose GridField equals GridFieldValue are painted
    // orange and, with GridFieldForce, cannot be chosen.
    QString GridField;
    bool GridFieldForce = false;
    QVariant GridFieldValue;
    QString KeyField;
    QString ListField;
    QPointer<db::DataSource> ListSource;
    // Optional: runs with the typed text before each find, so that a list
    // read in bounded pages can read the rows that begin with it first.
    std::function<void(const QString& typed)> OnFind;

    // True when the user confirmed a row at least once.
    bool Execute();
};

// The list window of TDBSelectData, made for one Execute.
class TFormSelectData : public ui::Form {
    Q_OBJECT
public:
    explicit TFormSelectData(QWidget* parent = nullptr);

    ui::DbGrid* DBGrid = nullptr;
    QWidget* DBNavPanel = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* SpeedButtonExit = nullptr;   // "Mégsem"
    QToolButton* SpeedButtonOk = nullptr;     // "Kiválasztás"

    // Copied from the component by Execute.
    db::DataSource* ListSource = nullptr;
    QString ListField, KeyField, DataField, GridField;
    QVariant GridFieldValue;
    db::DataSource* DataSource = nullptr;
    bool AutoComplete = false;
    TDBSelectData::FWriteFieldType WriteField = TDBSelectData::wfClear;
    QChar WriteFieldSeparator = QLatin1Char(',');
    db::LocateMode LocateOptions = db::LocateMode::CaseInsensitive;
    std::function<void(const QString& typed)> OnFind;
    bool MarkRows = false;     // GridField set and GridFieldValue not empty
    bool RefuseMarked = false; // ... and GridFieldForce

    // Set by the first confirm; never cleared during one Execute.
    bool Result = false;

    void SpeedButtonOkClick();
    void SpeedButtonExitClick();
    void DBGridDblClick();
    bool DBGridKeyPress(QKeyEvent* event);
    void EditFindChange();
    // Background of a painted row: orange for a marked row.
    std::optional<QColor> DBGridDrawDataCell(int row) const;

protected:
    void onShow() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    bool isMarked(const QVariant& value) const;
    void writeBack();
    bool m_completing = false;
};

} // namespace core
