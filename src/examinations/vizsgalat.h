#pragma once
#include "core/dbselectdata.h"
#include "core/dm.h"
#include "core/sablon.h"
#include "examinations/validity.h"
#include "platform/report/report.h"

#include <QDate>
#include <functional>

class QTabWidget;
class QToolButton;

namespace core {
class TDBInfoLabel;
class TownLookup;
}

namespace ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
}

namespace examinations {

// What an examination form states about itself; everything else is the
// shared examination protocol of TFormVizsgalat.
struct VizsgalatDescriptor {
    QString table;                    // "dolgozo_orvalk": also the prefix of the key and link columns
    bool journalLink = true;          // new rows are tied to one of the employee's base-status rows
    QString alapFilter;               // SQL condition on dolgozo_alap limiting the visits offered; "" all
    bool pickerWritesDate = true;     // the picked visit's datum_kelt goes into the new row
    bool duplicateCheck = true;       // one row per employee and journal number
    bool dateToday = false;           // datum_kelt := today at insert
    bool defaultKeltHely = true;      // kelthely := the user's when kelthely_van
    bool defaultAlairas = true;       // alairas_nev := the user's
    QString deleteSecondLine;         // second line of the delete question
    QString dateLabel = QStringLiteral("Vizsgálat dátuma");
    QVector<core::ListField> extraFields;   // grid columns after the date
    bool townLookup = true;           // false: the place of issue is typed freely
    bool hasMunkahely = true;         // the table has munkahely (the workplace box)
    bool hasSigner = true;            // the table has alairas_nev (signer edit and button)
    // Captions of the pages of a page control holding the edit area; empty:
    // no page control. The first page holds the common edits and the form's
    // own panel; the form fills the others (Pages).
    QStringList pages;
    // With pages: the common edits and the form's own panel stand above the
    // page control, and the form fills every page (Pages).
    bool commonAbovePages = false;
};

// The named elements of a certificate, each possibly in several copies (two
// copies on one page): a before-print handler fills every copy by name.
class CertificateLabels {
public:
    report::Element& add(report::Band& band, const char* name, const QString& fixed, const QRectF& rect,
                         const report::Font& font = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    report::Element& addMemo(report::Band& band, const char* name, const QRectF& rect, const report::Font& font = {});
    void set(const char* name, const QString& text);
    void show(const char* name, bool on);
    void frame(const char* name, bool on);
    void underline(const char* name, bool on);
    QList<report::Element*> all(const char* name) const { return m_elements.value(QLatin1String(name)); }

private:
    QMap<QString, QList<report::Element*>> m_elements;
};

// The owner's name, address and telephone on three lines at the band's top
// left, the doctor's identifier at the top right (190 mm wide).
void addOwnerHeader(CertificateLabels& l, report::Band& b);
// The signature block, `width` mm wide from (x, y): "P.H." (the stamp's
// place) at the left, the signing doctor's name (QRLabelAlairas) over a
// dotted line at the right, the stamp number (QRLabelPecsetszam) under the
// name and the captions under the line. Returns the height used.
double addSignature(CertificateLabels& l, report::Band& b, double x, double y, double width,
                    const QStringList& captions);

// The examination record form: a record form over one per-employee table
// whose rows are opened on the current employee, linked to a journal entry,
// given the user's place of issue and signing doctor, and printed as a
// certificate with the owner's header and the doctor's signature.
class TFormVizsgalat : public core::TFormSablon02 {
    Q_OBJECT
public:
    TFormVizsgalat(core::App& app, const VizsgalatDescriptor& descriptor, QWidget* parent = nullptr);

    const VizsgalatDescriptor Descriptor;

    db::Query ZQueryVizsgalat{&dm().ZConnection};
    db::DataSource DataSourceVizsgalat{&ZQueryVizsgalat};
    db::Query ZQueryDolgozo_Alap{&dm().ZConnection};
    db::DataSource DataSourceDolgozo_Alap{&ZQueryDolgozo_Alap};
    db::Query ZQuerySearch{&dm().ZConnection};
    db::Query ZQueryFixData_Helyseg{&dm().ZConnection};
    core::TDBSelectData DBSelectData1;

    // Whose record and which journal entry: the employee's name and the row's naploszam.
    core::TDBInfoLabel* DBInfoLabelNev = nullptr;
    core::TDBInfoLabel* DBInfoLabelNaploszam = nullptr;
    ui::DbEdit* DBEditKeltHely = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;        // the town list under the place-of-issue edit
    ui::DbCheckBox* DBCheckBox1 = nullptr;       // "Munkahely megjelenítése a nyomtatványon"
    QToolButton* SpeedButtonAlairas = nullptr;   // "Aláíró orvos nevének frissítése"
    // The page variant (descriptor's pages): F9 cycles the pages while the
    // list has rows; insert, Enter on the list, cancel and a page change on an
    // empty list bring back the first page.
    QTabWidget* PageControl = nullptr;
    QList<QWidget*> Pages;

    // The current date; tests pin it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    void FormShow() override;

    // Whole years from the current employee's birth date to Today(); the
    // age grows on the birthday itself. -1 without a birth date.
    int AgeInYears() const;
    // Before a validity is computed from the age: tells the user when the
    // current employee has no birth date, so the period may be wrong.
    void WarnMissingBirthDate() const;
    // The examination date a validity is counted from, or an invalid date when
    // there is nothing to fill: no row, an automatic fill over a stored
    // validity, or a row without examination date (it keeps its validity).
    QDate ValidityStart(ValidityTrigger trigger) const;
    static int AgeInYears(const QDate& born, const QDate& on);
    // The date a number of years later, 29 February becoming 28 February.
    static QDate AddYears(const QDate& date, int years);

    // Signing doctor button: alairas_nev := the user's, posted when the row was browsing.
    void SpeedButtonAlairasClick();
    // Copies the current job into (code, title), or clears them; a browsing
    // row is posted afterwards unless keepEditing.
    void CopyJob(const QString& codeField, const QString& titleField, bool clear, bool keepEditing = false);


    // Certificate lines every examination prints.
    QString OwnerName() const;
    QString OwnerAddress() const;
    QString OwnerPhone() const;
    // A field of the current employee as printed (dates as the date field's text).
    QString Person(const char* name) const;
    QString PersonAddress() const;      // isz, telepules, cim joined by ", "
    // A column of the current row as text; "" when the list is closed or lacks it.
    QString RowText(const char* name) const;
    bool RowBool(const char* name) const;
    QString DoctorIdLine() const;       // "Kilencjegyű azonosító: ..."
    // The owner header's labels: name, address, telephone and doctor's identifier.
    void FillOwnerHeader(CertificateLabels& l) const;
    QString StampNumber() const;        // "" unless the user prints it
    // The signature block's labels: the row's signing doctor and the stamp number.
    void FillSignature(CertificateLabels& l) const;
    QString WorkplaceLine() const;      // "" unless the row asks for it
    QString KeltLine() const;           // "Kelt: " + place and date

protected:
    // The row's own defaults (run before the journal link).
    virtual void OwnDefaults() {}
    // The picked visit's kind, for forms that map it into their own column.
    virtual void UseVisitKind(const QString& kind) { Q_UNUSED(kind); }
    // The end of the insert defaults (validity rules).
    virtual void AfterDefaults() {}

    db::Field& field(const QString& name) { return ZQueryVizsgalat.fieldByName(name); }
    QVariant userValue(const char* name) const;
    // Edits the current row when it is browsing; returns whether to post afterwards.
    bool beginChange();
    void endChange(bool post);

    bool NextPageKey() override;
    bool listHasRows() const { return ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty(); }

    // True while the insert defaults run (the picker writes datum_kelt then;
    // the validity is filled once, at their end).
    bool insertingDefaults() const { return m_inDefaults; }

    QWidget* m_own = nullptr;       // panel for the form's own edits, inside PanelAlap (or the first page)

private:
    bool m_inDefaults = false;
    void InsertDefaults();
    void JournalLink();
    qint64 currentEmployee() const;
};

} // namespace examinations
