#pragma once
#include "core/dbselectdata.h"
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QStringList>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace core {
class TownLookup;
}
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbMemo;
class DbText;
}

namespace risk {

// One of the five risk levels of a psychosocial examination: its two harm
// words, the level's name and the texts of its section in the report.
struct PszLevel {
    QStringList harmWords;       // as the drop-down offers them
    QString level;               // kockazat
    QString heading;             // the section's heading
    QString closing;             // the section's closing text
};

// "Pszichoszociális vizsgálat": the psychosocial risk assessments of the
// user's employer and site (first page), each a copy of a sample tree whose
// questions are answered on the second page: whether the question applies
// ("Megállapítás") and its harm word, which gives its risk level. F5 prints
// the seven-part report. Points are neither inserted nor deleted here.
class TFormKockazat_PszVizsgalat : public core::TFormSablon04 {
    Q_OBJECT
public:
    explicit TFormKockazat_PszVizsgalat(core::App& app, QWidget* parent = nullptr);
    ~TFormKockazat_PszVizsgalat() override;

    db::Query ZQueryKockazat_PszElemzes;
    db::DataSource DataSourceKockazat_PszElemzes{&ZQueryKockazat_PszElemzes};
    db::Query ZQueryKockazat_PszElemzesPont;
    db::DataSource DataSourceKockazat_PszElemzesPont{&ZQueryKockazat_PszElemzesPont};
    db::Query ZQueryKockazat_PszMinta;   // the sample picker's list
    db::DataSource DataSourceKockazat_PszMinta{&ZQueryKockazat_PszMinta};
    db::Query ZQueryCopy_Psz;            // the copy picker's list: every examination
    db::DataSource DataSourceCopy_Psz{&ZQueryCopy_Psz};
    db::Query ZQueryDolgozo;             // the site's employees
    db::DataSource DataSourceDolgozo{&ZQueryDolgozo};
    db::Query ZQueryHelyseg;
    db::Query ZQueryTelephely;           // the report's site
    db::Query ZQueryPrintPont;           // the applying points
    std::array<std::unique_ptr<db::Query>, 5> ZQueryArtalom;   // the findings of each level

    core::TDBSelectData DBSelectDataMinta;
    core::TDBSelectData DBSelectDataCopy;
    core::TDBSelectData DBSelectDataDolgozo;

    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditKelthely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;
    ui::DbDateEdit* DBDateEdit1 = nullptr;
    ui::DbDateEdit* DBDateEdit2 = nullptr;
    QToolButton* SpeedButtonDolgozo = nullptr;
    ui::DbCheckBox* DBCheckBoxDolgozo = nullptr;   // printdolgozo
    ui::DbEdit* DBEditDolgozonev = nullptr;
    ui::DbMemo* DBMemoJavaslat = nullptr;
    ui::DbCheckBox* DBCheckBoxSzoveg = nullptr;    // printszoveg
    QToolButton* SpeedButton1 = nullptr;           // "Vizsgálat másolása"

    ui::DbText* DBTextCimsor = nullptr;
    QToolButton* SpeedButtonHelpPanel = nullptr;
    QLabel* PanelHelp = nullptr;
    QToolButton* SpeedButton4 = nullptr;           // "Minden vizsgálati kérdés kijelölve"
    QToolButton* SpeedButton6 = nullptr;           // "Egy vizsgálati kérdés sincs kijelölve"
    ui::DbCheckBox* DBCheckBoxMegallapitas = nullptr;
    QGroupBox* GroupBoxArtalom = nullptr;
    ui::DbComboBox* DBComboBox1 = nullptr;
    ui::DbText* DBTextKockazat = nullptr;
    QToolButton* SpeedButtonSzintek = nullptr;     // opens TFormHelp8

    // The five levels in report order ("Kis (triviális)" ... "Elfogadhatatlan").
    static const std::array<PszLevel, 5>& Levels();
    // The ten harm words in the drop-down's order.
    static QStringList HarmWords();
    // The level of a harm word: exact, case-sensitive; empty for any other text.
    static QString HarmLevel(const QString& word);

    void FormShow() override;
    void FormClose() override;

    void NewExamination();        // the sample copy behind an insert
    void CopyExamination();       // "Vizsgálat másolása"
    void PickEmployee();          // SpeedButtonDolgozoClick
    void MarkAll(bool marked);    // SpeedButton4Click, SpeedButton6Click
    void SortBy(const QString& field);   // DBGridTorzsTitleClick
    void UpdatePointPanel();      // the check box and the harm-word group shown as the point is
    void PrintReport();
    // The report's document; throws report::Error naming the general text's
    // file when it is needed and missing.
    report::Document PrepareDocument();
    // Numbers the examinations of one employer and site 1, 2, 3, ... by key;
    // one statement, writing only the rows whose number changes.
    static int RenumberExaminations(db::Connection& connection, const QVariant& pkod, const QVariant& tkod,
                                    const QString& userId);
    // A new examination of an employer and site made from a sample: its name,
    // the copy of its points, kelthely (may be null), today's date, and the
    // site's examinations numbered again; one transaction (the caller's, when
    // one is open). Returns the new key; throws db::Error after rolling back.
    static QVariant CopySample(db::Connection& connection, const QVariant& sampleKey, const QVariant& pkod,
                               const QVariant& tkod, const QVariant& kelthely, const QString& userId);
    // The general text's file: Minta/psz.rtf beside the program unless GeneralTextFile names another.
    QString GeneralTextPath() const;
    QString GeneralTextFile;

protected:
    void PrintKey() override { PrintReport(); }
    void SpeedButtonHelpClick() override;

private:
    void buildMasterPanel();
    void buildPointPanel();
    void buildReports();
    void pointColumns();
    void showName();
    void setListOrder(const QString& field);
    void renumber();
    QVariant userValue(const char* field) const;
    QVariant examinationKey() const;
    // Reopens the list at the examination with this key and its points.
    void reopenAt(const QVariant& key);

    QString m_order = QStringLiteral("nev");
    QString m_generalText;   // HTML of the general text of the last printout

    report::CompositeReport QRCompositeReport1;
    std::array<std::unique_ptr<report::Report>, 11> m_parts;   // title, general text, empty, points, heading, five levels, proposal
};

} // namespace risk
