#pragma once
#include "core/dbselectdata.h"
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QVector>
#include <memory>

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

// "Biológiai kockázatok": the biological risk assessments of the user's
// employer and site. Each assessment takes a survey row of the same site as
// its technology (and shows that row's headcounts), rates sixteen factors,
// and lists agents copied from the agent catalogue, each with its own
// consequence and likelihood class. Three pages: the header, the factors
// and the agents; F2 stores the header, F3 the current agent, F5 prints the
// five-part assessment, F9 cycles the pages.
class TFormBioKockazat : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormBioKockazat(core::App& app, QWidget* parent = nullptr);
    ~TFormBioKockazat() override;

    // One of the sixteen risk factors.
    struct Factor {
        QString caption;
        QString presence;     // e_ column
        QString likelihood;   // k_ column
    };
    static const QVector<Factor>& Factors();          // in print order
    static const QStringList& FactorLikelihoods();    // the drop-downs' list

    db::Query ZQueryBioKockazat;
    db::DataSource DataSourceBioKockazat{&ZQueryBioKockazat};
    db::Query ZQueryBioKockazat_Pont;                 // the assessment's agents
    db::DataSource DataSourceBioKockazat_Pont{&ZQueryBioKockazat_Pont};
    db::Query ZQueryBioMinta;                         // the whole agent catalogue
    db::DataSource DataSourceBioMinta{&ZQueryBioMinta};
    db::Query ZQueryKockazat_Felmero;                 // the site's survey rows (the technology picker's list)
    db::DataSource DataSourceKockazat_Felmero{&ZQueryKockazat_Felmero};
    db::Query ZQueryFelmeroSor;                       // the linked survey row, read by its key
    db::DataSource DataSourceFelmeroSor{&ZQueryFelmeroSor};
    db::Query ZQueryHelyseg;
    db::Query ZQueryTelephely;                        // the user's current site
    core::TDBSelectData DBSelectData1;
    core::RecordList PointList{app()};                // the agents' list, a child of List

    core::TPageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    ui::DbEdit* DBEditTechnologia = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbEdit* DBEditKeltHely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;
    QVector<ui::DbText*> Headcounts;                  // bio_kno .. bio_klfiatal, bio_muszak, bio_munkaido
    QVector<ui::DbCheckBox*> FactorBoxes;             // by print order
    QVector<ui::DbComboBox*> FactorCombos;
    ui::DbGrid* DBGridBIO = nullptr;
    ui::DbGrid* DBGridBIOMinta = nullptr;
    QToolButton* SpeedButton1 = nullptr;              // adds the catalogue's agent
    QToolButton* SpeedButton2 = nullptr;              // removes the current agent
    ui::DbComboBox* DBComboBoxKovetkezmeny = nullptr;
    ui::DbComboBox* DBComboBoxValoszinuseg = nullptr;
    QToolButton* SpeedButtonMintaPost = nullptr;      // "Rögzítés <F3>"

    void FormShow() override;
    void FormClose() override;
    void AddAgent();        // SpeedButton1
    void RemoveAgent();     // SpeedButton2
    void PostAgent();       // F3, SpeedButtonMintaPost
    // Reads the linked survey row and the agents again when the current
    // assessment (or its survey link) differs from the one shown.
    void SyncCurrent();
    // Number of times the linked survey row was read (for the benchmark's check).
    int SurveyReads() const { return m_surveyReads; }

    // The printout's texts (empty where the data is missing).
    QString AddressLine() const;        // "isz, telepules, cim" of the current site
    QString DateText() const;           // datum_kelt as printed
    QString PlaceAndDateText() const;   // "kelthely, date"; empty without a date
    int ExposedTotal() const;           // the six headcounts of the linked survey row, null as 0
    // The five reports, laid out for the current assessment.
    report::Document PrepareDocument();

protected:
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool NextPageKey() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildHeaderPage();
    void buildFactorPage();
    void buildAgentPage();
    void buildReports();
    QVariant currentKey() const;
    void readSurveyRow(const QVariant& surveyKey);

    QVariant m_shownKey;            // assessment whose survey row is shown
    QVariant m_shownSurvey;         // ... and its survey key
    bool m_synced = false;
    int m_surveyReads = 0;
    QVariant m_pickedSurvey;        // the technology picker's choice for a new assessment
    QString m_pickedTechnology;

    // The reports of the last printout.
    struct Print {
        explicit Print(db::Connection* c) : agents(c) {}
        db::Query agents;   // the assessment's agents in name order
        report::Report cover, survey, list, sheets, signature;
        report::CompositeReport composite;
    };
    std::unique_ptr<Print> m_print;
};

} // namespace risk
