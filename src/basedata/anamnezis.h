#pragma once
#include "core/dm.h"
#include "core/sablon.h"
#include "platform/report/report.h"

#include <QDate>
#include <functional>

class QFormLayout;

namespace core {
class TDBInfoLabel;
class TownLookup;
}
namespace ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
}

namespace basedata {

// What one medical-history form states about itself; the list of the
// employee's rows, the protocol, the name label and the report frame are
// TFormAnamnezis's.
struct AnamnezisDescriptor {
    QString table;                       // "dolgozo_mutet": also the prefix of the key and link columns
    QString caption;                     // the window's title
    QVector<core::ListField> columns;    // the grid's columns, in order
    QString reportTitle;                 // "" : the caption
    bool newestFirst = false;            // the list's order: oldest first unless set
    bool printsSelectedRow = false;      // the report prints the selected row, not the list
    bool defaultPlaceOfIssue = false;    // kelthely := the user's place when kelthely_van
    bool townLookup = false;             // the place-of-issue edit with the town list under it
    bool reportHeader = true;            // the report begins with the title and the employee header
};

// The employee header of the medical-history printouts: "Dolgozó neve:",
// "Születési neve:", "Anyja neve:", "Születés helye:", "Születés ideje:"
// (DateToText) and "TAJ szám:" of the current employee, in a framed band
// followed by a thin band closed by a line. It is added as title bands, so
// it prints once, under the report's title; its labels are filled before
// each printing from the current employee's row (blank without one).
void addEmployeeHeader(report::Report& report, core::App& app);

// The medical-history record form: the current employee's rows of one
// table, oldest first, with the employee's name above the edits and a report
// of the rows (or of the selected row) under the employee header.
class TFormAnamnezis : public core::TFormSablon02 {
    Q_OBJECT
public:
    TFormAnamnezis(core::App& app, const AnamnezisDescriptor& descriptor, QWidget* parent = nullptr);

    const AnamnezisDescriptor Descriptor;

    db::Query ZQueryList{&dm().ZConnection};
    db::DataSource DataSourceList{&ZQueryList};
    core::TDBInfoLabel* DBInfoLabel1 = nullptr;          // the employee's name
    // With the town look-up (descriptor): the place-of-issue edit and its list.
    db::Query ZQueryFixData_Helyseg{&dm().ZConnection};
    ui::DbEdit* DBEditKeltHely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;

    report::Report QuickRep1;
    report::CompositeReport QRCompositeReport1;

    // The current date; tests pin it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    void FormShow() override;
    void FormClose() override;

    // The report as the print button would show it (tests read it).
    report::Document PrepareReport();

    // A column of the current row as text ("" without a row or column).
    QString RowText(const char* name) const;
    db::Field& field(const QString& name) { return ZQueryList.fieldByName(name); }
    bool listHasRows() const { return ZQueryList.isActive() && !ZQueryList.isEmpty(); }

protected:
    // Call once from the form's constructor, when its edits exist.
    void SetUp(QWidget* focus);
    // The place-of-issue edit (and the town list under it) as one row of `form`.
    void AddPlaceOfIssue(QFormLayout* form, const QString& label, QWidget* parent);

    // The detail band, printed per row of the list (or once, for the selected row).
    report::Band& DetailBand(double height);
    // Elements reading the list's current row.
    report::Element& addLabel(report::Band& b, const QString& text, const QRectF& r, int style = report::Plain,
                              double size = 10);
    report::Element& addValue(report::Band& b, const QString& fieldName, const QRectF& r, int style = report::Bold,
                              double size = 10);
    // A caption and, under it, the memo column growing with its content.
    void addMemoUnder(report::Band& b, const QString& caption, const QString& fieldName, double y);
    report::Element& addTick(report::Band& b, const QString& fieldName, const QRectF& box);
    // Before the report prepares (fill computed lines); false stops it.
    virtual bool BeforeReport() { return true; }
    // Whether this printing runs over the whole list.
    virtual bool PrintsList() const { return !Descriptor.printsSelectedRow; }

    void PreviewReport() override;

    // The panel for the form's own edits, under the name label.
    QWidget* m_own = nullptr;
    qint64 currentEmployee() const;
    QVariant userValue(const char* name) const;
};

} // namespace basedata
