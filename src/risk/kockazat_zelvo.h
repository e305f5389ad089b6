#pragma once
#include "core/dbselectdata.h"
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QLabel>
#include <QVector>
#include <memory>

class QMenu;
class QScrollArea;

namespace ui {
class DbDateEdit;
class DbEdit;
class DbMemo;
class DbText;
}

namespace risk {

// One cell of the survey's evaluation matrix: its digit as a bold caption on
// a light orange ground, darker under the mouse pointer.
class TMatrixCell : public QLabel {
    Q_OBJECT
public:
    TMatrixCell(int position, QWidget* parent);
    int position() const { return m_position; }   // 1 .. 54: its character in tabla
    bool hovered() const { return m_hovered; }
    std::function<void(TMatrixCell*)> onEnter;
    std::function<void(TMatrixCell*, const QPoint& globalPos)> onRightClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintState();
    int m_position;
    bool m_hovered = false;
};

// "Foglalkozás-egészségügyi felmérés": the occupational-health survey of
// one technology at the user's employer and site, on four pages: the list
// and header, the survey answers with the chemicals, protective equipment
// and psychological factors, the evaluation matrix, and the written
// evaluation. Prints the whole survey as nine reports.
class TFormKockazat_Zelvo : public core::TFormSablon05 {
    Q_OBJECT
public:
    explicit TFormKockazat_Zelvo(core::App& app, QWidget* parent = nullptr);
    ~TFormKockazat_Zelvo() override;

    db::Query ZQueryKockazat_Felmero;
    db::DataSource DataSourceKockazat_Felmero{&ZQueryKockazat_Felmero};
    db::Query ZQueryVegyi;              // the survey's chemicals
    db::DataSource DataSourceVegyi{&ZQueryVegyi};
    db::Query ZQueryEve;                // the survey's protective equipment
    db::DataSource DataSourceEve{&ZQueryEve};
    db::Query ZQueryPszicho;            // the survey's psychological factors
    db::DataSource DataSourcePszicho{&ZQueryPszicho};
    db::Query ZQueryEveAlap;            // the protective-equipment catalogue
    db::DataSource DataSourceEveAlap{&ZQueryEveAlap};
    db::Query ZQueryPszichoAlap;        // the psychological factor catalogue
    db::DataSource DataSourcePszichoAlap{&ZQueryPszichoAlap};
    db::Query ZQueryPartner;            // the user's employer, by key
    db::DataSource DataSourcePartner{&ZQueryPartner};
    db::Query ZQueryDuplicate;          // the copy picker's list: key and technology of every survey
    db::DataSource DataSourceDuplicate{&ZQueryDuplicate};
    core::TDBSelectData DBSelectDataDuplicate;

    QWidget* TabSheetFelmero = nullptr;
    QWidget* TabSheetErtekelo = nullptr;
    QWidget* TabSheetSzoveges = nullptr;
    ui::DbText* DBTextPartner = nullptr;
    ui::DbEdit* DBEdit17 = nullptr;     // technologia
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    QToolButton* SpeedButton17 = nullptr;   // "Vizsgálat másolása"
    QScrollArea* ScrollBoxData = nullptr;
    QVector<QToolButton*> ScrollButtons;    // the eleven section buttons
    QVector<QWidget*> Sections;             // the section each of them brings to the top
    ui::DbGrid* DBGridVegyi = nullptr;
    QToolButton* ButtonVegyiUj = nullptr;    // "Új anyag felvétele"
    QToolButton* ButtonVegyiTorles = nullptr;// "Anyagok törlése"
    ui::DbGrid* DBGridEvealap = nullptr;
    ui::DbGrid* DBGridEve = nullptr;
    QToolButton* ButtonEveAdd = nullptr;
    QToolButton* ButtonEveRemove = nullptr;
    ui::DbGrid* DBGridPszichoAlap = nullptr;
    ui::DbGrid* DBGridPszicho = nullptr;
    QToolButton* ButtonPszichoAdd = nullptr;
    QToolButton* ButtonPszichoRemove = nullptr;
    QVector<TMatrixCell*> Cells;            // Panel31 .. Panel84
    QMenu* PopupMenu1 = nullptr;
    QWidget* PanelJelmagyarazat = nullptr;
    ui::DbMemo* DBMemoErtekeles = nullptr;

    // The cell the mouse last entered (the one a menu choice sets).
    TMatrixCell* CurrentCell = nullptr;

    void FormShow() override;
    void FormClose() override;

    void CopySurvey();
    void DeleteRow();
    void AddChemical();
    void RemoveChemical();
    void AddEquipment();
    void RemoveEquipment();
    void AddFactor();
    void RemoveFactor();
    // Loads the current survey's matrix and, when the survey changed, its lists.
    void ShowCurrentSurvey(bool force = false);
    void LoadMatrix();
    void StoreMatrix();
    // Sets the current cell to the value (1..4) and starts an edit of the survey.
    void ChooseValue(int value);
    void ScrollToSection(int index);

    // The nine reports, ready for the current survey (also for tests and the benchmark).
    report::CompositeReport& PrepareReports();

    // The matrix texts of the screen and the printout.
    static const QStringList& RowCaptions();        // the screen's nine
    static const QStringList& PrintedRowCaptions(); // the printed sheet's nine, in table order
    static const QStringList& ColumnCaptions();
    static const QStringList& ValueTexts();

protected:
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void buildHeader(QWidget* page);
    void buildSurveyPage();
    void buildMatrixPage();
    void reopenLists();
    QVariant surveyKey() const;
    bool surveyListEmpty() const;
    void resetCurrentSurvey() { m_shownKey = QVariant(); }

    QVariant m_shownKey;   // key whose lists are open
    // The nine reports of the last printout.
    struct Print {
        std::unique_ptr<report::Report> rep[10];   // QuickRep1 .. QuickRep9 by number
        report::CompositeReport QRCompositeReport1;
        int runningNumber = 0;
    };
    std::unique_ptr<Print> m_print;
};

} // namespace risk
