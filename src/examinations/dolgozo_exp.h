#pragma once
#include "basedata/treepicker.h"
#include "core/recordlist.h"
#include "examinations/vizsgalat.h"
#include "platform/report/blocks.h"

#include <array>
#include <memory>

class QLineEdit;
class QScrollArea;

namespace core {
class TPanelPrinterCenter;
}

namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbMemo;
}

namespace examinations {

// The item lists of the notification's combos; each combo stores the whole
// item, the boxed pages print its leading code.
namespace explists {
const QStringList& Bejelento();
const QStringList& BejelentettEset();
const QStringList& Keresokepesseg();
const QStringList& Elofordulas();
const QStringList& Regio();
const QStringList& Megye();
const QStringList& Eredmeny();
const QStringList& IgenNem();
const QStringList& Intezkedes();
} // namespace explists

// The values the boxed pages print, in one place so that a test can fill a
// page from a row it states. `Row` gives a column of the notification.
struct ExpPrintData {
    std::function<QString(const char*)> row;
    std::function<bool(const char*)> rowBool;
    std::function<QDate(const char*)> rowDate;
    QString stampNumber;                 // the user's alairas_pecsetszam
    QString doctorName;                  // the user's nev
    QString employerName, adoszam, adoazonosito, ksh;
    QString siteAddress;                 // isz, telepules, cim of the current site
    QString name, taj, neme, birthPlace, mother, town, address, postalCode;
    QDate born;
    struct Bio {
        QString parameter, ertek, me;
    };
    QVector<Bio> blood, urine;           // in key order; the pages show the first four of each
};

// The boxes of one printed page, whose groups may stand on several bands
// (a page whose text areas grow is a chain of bands).
class PageBoxes {
public:
    void add(std::unique_ptr<report::BoxSheet> sheet) { m_sheets.push_back(std::move(sheet)); }
    void clear();
    void set(const QString& name, const QString& value) { sheetOf(name).set(name, value); }
    QString shown(const QString& name) const { return sheetOf(name).shown(name); }
    QStringList names() const;

private:
    report::BoxSheet& sheetOf(const QString& name) const;   // std::out_of_range for an unknown name
    std::vector<std::unique_ptr<report::BoxSheet>> m_sheets;
};

// The ten characters of the notification identifier: the stamp number's
// first five (blank boxes beyond it), the year's two, the sequence padded to three.
QString NotificationId(const QString& stamp, const QString& year, const QString& sequence);

// Occupational-disease and increased-exposure notifications of the current
// employee, with their biological monitoring values and the two statutory
// boxed printouts (the notification and the examination sheet).
class TFormDolgozo_Exp : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Exp(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Exp() override;

    db::Query& ZQueryDolgozo_Exp = ZQueryVizsgalat;

    // The monitoring values: a child list of the notification list.
    db::Query ZQueryDolgozo_Exp_Bio{&dm().ZConnection};
    db::DataSource DataSourceDolgozo_Exp_Bio{&ZQueryDolgozo_Exp_Bio};
    core::RecordList BioList;
    // Read at print time: the notification's values, blood before urine, in key order.
    db::Query ZQueryBioPrint{&dm().ZConnection};
    // The current site, one row.
    db::Query ZQueryTelephely{&dm().ZConnection};

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditBejelentes = nullptr;
    std::array<ui::DbDateEdit*, 4> DBDateEditMeres{};
    ui::DbComboBox* DBComboBoxRegio = nullptr;
    ui::DbEdit* DBEditDiagnozis = nullptr;
    QLineEdit* EditPecsetszam = nullptr;          // the user's stamp number, read-only
    QToolButton* SpeedButtonExpozicio = nullptr;   // hint "Expozicíó kiválasztása"
    ui::DbGrid* DBGridFeor = nullptr;              // the employee's jobs
    QToolButton* SpeedButtonFeor = nullptr;        // "Dolgozó beosztásának felvétele (ENTER a listán)"
    ui::DbGrid* DBGridBio = nullptr;
    QToolButton* SpeedButtonBioInsert = nullptr;   // "Új paraméter"
    QToolButton* SpeedButtonBioPost = nullptr;     // "Rögzítés"
    QToolButton* SpeedButtonBioCancel = nullptr;   // "Mégsem"
    QToolButton* SpeedButtonBioDelete = nullptr;   // "Töröl"
    ui::DbEdit* DBEditParameter = nullptr;
    QScrollArea* ScrollBox1 = nullptr;             // the examination-sheet answers
    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    // The notification (pages 1 and 2) and the examination sheet (3 and 4).
    report::Report QuickRep1, QuickRep2, QuickRep3, QuickRep4;
    report::CompositeReport QRCompositeReport1, QRCompositeReport2;
    // The boxes of each page (0..3).
    PageBoxes& Sheet(int page) { return m_sheets[page]; }
    // The text of a named label of the pages ("" when there is none).
    QString LabelText(const char* name) const;
    // The tick boxes of a named group (answers of the examination sheet).
    std::vector<report::Element*> Ticks(const char* name) const { return m_ticks.value(QLatin1String(name)); }

    void FormShow() override;
    void FormClose() override;

    void PrintNotification();   // F5
    void PrintSheet();          // F6
    // Empties every box and label of the four pages and fills them from `d`.
    void FillPages(const ExpPrintData& d);
    // What the current notification prints.
    ExpPrintData CurrentPrintData();

    // The job copy: the chosen job into feor and feorszoveg, the row left in edit.
    void SpeedButtonFeorClick();
    // The exposure picker's result: the code part appended to diagnozis (a
    // blank between codes); a new notification when the list is empty. A code
    // that no longer fits is refused with a message (db::Abort).
    void AppendExposureCode(const QString& codePart);
    void SpeedButtonExpozicioClick();

protected:
    void OwnDefaults() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildPages();
    void buildBio(QWidget* page);
    void buildSheetAnswers(QWidget* page);
    void buildReports();
    void printComposite(report::CompositeReport& composite);
    void readSite();

    CertificateLabels m_rep;
    std::array<PageBoxes, 4> m_sheets;
    QMap<QString, report::Element*> m_rich;   // the text areas that grow
    QMap<QString, std::vector<report::Element*>> m_ticks;
    report::CompositeReport* m_printing = nullptr;
};

// The exposure code catalogue as a two-level tree (groups and their codes);
// the chosen code is appended to the diagnosis of the current notification.
class TFormExpozicioKodok : public basedata::TFormTreePicker {
    Q_OBJECT
public:
    explicit TFormExpozicioKodok(core::App& app, QWidget* parent = nullptr);

    static const QString TreeSql;

protected:
    void WriteChoice(const QString& nodeText, const QString& code) override;
};

} // namespace examinations
