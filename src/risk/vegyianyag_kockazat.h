#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <functional>

class QProgressBar;

namespace core { class TownLookup; }
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbText;
}

namespace risk {

// "Vegyianyag kockázatelemzése": dated protocols of the hazardous substances
// used at the user's employer and site (first page) and their points, one
// chemical each copied from the sample catalogue and completed with the
// exposure data and the user's risk estimate (second page). F5 prints the
// fourteen-part estimation; F2 and F9 do nothing here (posting is by the buttons).
class TFormVegyianyag_Kockazat : public core::TFormSablon03 {
    Q_OBJECT
public:
    explicit TFormVegyianyag_Kockazat(core::App& app, QWidget* parent = nullptr);
    ~TFormVegyianyag_Kockazat() override;

    db::Query ZQueryKockazat;
    db::DataSource DataSourceKockazat{&ZQueryKockazat};
    db::Query ZQueryPont;
    db::DataSource DataSourcePont{&ZQueryPont};
    db::Query ZQueryHelyseg;
    // The printout's employer (read by the protocol's _pkod) and the points of the protocol printed.
    db::Query ZQueryPartnerPrint;
    db::Query ZQueryPontPrint;

    ui::DbEdit* DBEditKelthely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;
    ui::DbDateEdit* DBDateEditKeltido = nullptr;
    ui::DbText* DBTextVezeto = nullptr;
    ui::DbText* DBTextVezetomegsz = nullptr;
    ui::DbText* DBTextPontNev = nullptr;
    QToolButton* SpeedButtonFrissites = nullptr;   // "Dolgozói adatok frissítése"
    ui::DbEdit* DBEditMennyiseg = nullptr;
    ui::DbComboBox* DBComboBoxExpIdo = nullptr;
    ui::DbComboBox* DBComboBoxMe = nullptr;
    QVector<ui::DbCheckBox*> Szintek;              // kb1 .. kb5 _valoszinuseg
    QVector<ui::DbComboBox*> Kovetkezmenyek;       // kb1 .. kb5 _kovetkezmeny

    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep1, QuickRep2, QuickRep3, QuickRep6, QuickRep4, QuickRep5;
    report::Report QuickRep_GHS01, QuickRep_GHS02, QuickRep_GHS03;
    report::Report QuickRep_FM01, QuickRep_FM02, QuickRep_FM03, QuickRep_FM04, QuickRep_FM05;

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonDuplicateClick();    // "Duplikálás <F4>"
    void SpeedButtonDuplicateStart();    // "Duplikálás indítása"
    void SpeedButtonFrissitesClick();
    void PrintClick();                   // F5, "Nyomtatás <F5>"
    // The laid-out printout of the current protocol (what the preview shows).
    report::Document PrepareDocument();

    // The exposure times, units and consequence classes of the combo boxes.
    static const QStringList& ExposureTimes();
    static const QStringList& Units();
    static const QStringList& Consequences();
    // The levels' captions, 1 to 5.
    static const QStringList& RiskLevels();
    // A stored head count as a whole number; empty or not a whole number counts 0.
    static int HeadCount(const QVariant& stored);

protected:
    bool onKeyDown(QKeyEvent* event) override;
    void PrintKey() override { PrintClick(); }
    bool NextPageKey() override { return false; }

private:
    void buildMasterPanel();
    void buildPointPanel();
    void buildReports();
    // Copies the sample's non-null columns into the current point; false when
    // the sample no longer exists.
    bool copySample(qint64 sampleKey);
    void deletePoints();
    void readPrintEmployer();
    int m_summaryNo = 0;
};

} // namespace risk
