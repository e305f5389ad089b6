#pragma once
#include "core/recordlist.h"
#include "examinations/vizsgalat.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace core {
class TPanelPrinterCenter;
class TownLookup;
}

namespace ui {
class DbDateEdit;
class DbGrid;
}

namespace examinations {

namespace hajos {

// Pages of the boatman form, in their order.
enum Page { Torzs, Statusz, Latas, Hallas, Egyeb, Eredmenyek, Nyilatkozat };

// Grids of cells on the form and on the printouts.
enum class Grid {
    None,
    Acuity,        // visual acuity: rows distance/near, columns without aid j/b/m, with aid j/b/m
    Requirement,   // vision requirements: rows distance ... colour vision and the result, columns right/left
    Audiometry,    // pure-tone thresholds: rows right/left ear, columns 500 ... 6000 Hz
    Speech,        // conversational speech: rows right/left ear, two columns
    Further        // further examinations: rows 1..4, columns name/result
};

enum class Kind { Combo, Edit, Date, Memo };

// One column of dolgozo_hajos: where and how the form edits it, the items its
// combo box offers and the value a new record gets.
struct Column {
    QString name;
    Page page;
    QString caption;          // the editor's caption; grid cells: ""
    int width;                // characters (0: not text)
    Kind kind;
    QStringList items;
    QString def;              // "" none
    Grid grid = Grid::None;
    int row = 0, col = 0;
};

const QVector<Column>& Columns();
const Column* FindColumn(const QString& name);
// The status findings in the order of the "Státusz" page.
QStringList StatusColumns();
// Row and column captions of a grid.
QStringList GridRows(Grid grid);
QStringList GridColumns(Grid grid);
// The column of a grid cell; "" when there is none.
QString CellColumn(Grid grid, int row, int col);

// One question of the employee's declaration.
struct Question {
    QString column;           // "_1_szem"
    QString text;             // "1. Szem/látási zavarok"
};
const QVector<Question>& Questions();   // 46

} // namespace hajos

// Health record sheets of the current employee as a boatman or a driver of
// recreational craft, each with the employee's declarations, and the four
// boatman printouts.
class TFormDolgozo_Hajos : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Hajos(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Hajos() override;

    db::Query& ZQueryDolgozo_Hajos = ZQueryVizsgalat;
    db::Query ZQueryDolgozo_Hajos_Ny{&dm().ZConnection};
    db::DataSource DataSourceDolgozo_Hajos_Ny{&ZQueryDolgozo_Hajos_Ny};
    db::DataSource DataSourceHelyseg2{&ZQueryFixData_Helyseg};
    // The declarations of the current record: a child list of the record list.
    core::RecordList ListNy;

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    QToolButton* SpeedButtonErvenyes = nullptr;     // TFormHelp19
    ui::DbGrid* DBGridFEOR = nullptr;
    QToolButton* SpeedButtonFEORInsert = nullptr;
    QToolButton* SpeedButtonHallas = nullptr;       // shows or hides the hearing note
    QLabel* LabelHallas = nullptr;
    // Editors by column name, as the column table built them.
    QMap<QString, QWidget*> Editors;

    ui::DbGrid* DBGrid1 = nullptr;                  // the declarations
    QScrollArea* ScrollBoxNy = nullptr;
    QList<QCheckBox*> QuestionBoxes;                // 46, in question order
    ui::DbEdit* DBEditKeltHelyNy = nullptr;
    ui::DbGrid* DBGridHelyseg2 = nullptr;
    core::TownLookup* TownListNy = nullptr;
    ui::DbDateEdit* DBDateEditKeltNy = nullptr;
    QToolButton* SpeedButtonNyInsert = nullptr;     // "Új nyilatkozat"
    QToolButton* SpeedButtonNyPost = nullptr;       // "Rögzítés"
    QToolButton* SpeedButtonNyCancel = nullptr;     // "Mégsem"
    QToolButton* SpeedButtonNyDelete = nullptr;     // "Töröl"

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QCheckBox* CheckBoxDolgozo = nullptr;           // "Dolgozói adatok kitöltve"
    QCheckBox* CheckBoxKerdesek = nullptr;          // "Kérdések kitöltve"

    enum Document { Sheet, Certificate, Declaration, Recreational };
    report::Report QuickRep1, QuickRep2;            // the health record sheet
    report::Report QuickRep3;                       // the certificate
    report::Report QuickRep4, QuickRep5;            // the declaration
    report::Report QuickRep6;                       // the recreational certificate
    report::CompositeReport QRCompositeReport1, QRCompositeReport2, QRCompositeReport3, QRCompositeReport4;

    void FormShow() override;
    void FormClose() override;

    // F5, F6, F7 and the panel's fourth choice.
    void Print(Document document);
    // The named computed labels of a printout page (for the before-print handlers and tests).
    CertificateLabels& Labels(int quickRep) { return m_labels[quickRep - 1]; }
    bool QuickRepBeforePrint(int quickRep);

protected:
    void OwnDefaults() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildPages();
    void buildDeclarationPage();
    void buildReports();
    void buildSheet1();
    void buildSheet2();
    void buildCertificate();
    void buildDeclaration1();
    void buildDeclaration2();
    void buildRecreational();
    // True when the record's base-status row is still among the filtered visits.
    bool LocateBaseStatus();
    QString NyText(const char* name) const;
    QString Address() const;          // isz, telepules, cim, only with isz
    QString JobLine() const;          // feorszam, feorszoveg, only with feorszam
    QString BaseText(const char* name) const;
    void fillPersonal(CertificateLabels& l, bool withValues, bool withJob);
    void fillSignature(CertificateLabels& l, bool withStamp);

    // A computed text of a page, emptied before each print.
    report::Element& lab(int quickRep, report::Band& band, const char* name, const QRectF& rect,
                         const report::Font& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // A memo printed as rich text that grows and pushes the later bands down.
    report::Element& rich(int quickRep, report::Band& band, const char* name, const QRectF& rect);
    void setRich(const char* name, const QString& text);
    // A framed grid of the column table: row captions, column captions, one framed value cell each.
    double addGrid(int quickRep, report::Band& band, hajos::Grid grid, double x, double y, double rowCaption,
                   double cell, double height, bool headings = true);

    CertificateLabels m_labels[6];
    QStringList m_names[6];
    QMap<QString, report::Element*> m_rich;
    QVector<report::Element*> m_answerBoxes;   // the 46 answers on the declaration
    report::CompositeReport* m_printing = nullptr;
};

} // namespace examinations
