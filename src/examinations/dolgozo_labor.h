#pragma once
#include "examinations/vizsgalat.h"

#include <array>

class QLineEdit;

namespace core {
class TPanelPrinterCenter;
}

namespace ui {
class DbComboBox;
class DbDateEdit;
}

namespace examinations {

// Laboratory requests of the current employee with their blood and urine
// tests: the tests are taken from the catalogues, their measured values are
// typed in and their deviation from the reference range is stored. Prints
// the referral to the laboratory and the results.
class TFormDolgozo_Labor : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Labor(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Labor() override;

    db::Query& ZQueryDolgozo_Labor = ZQueryVizsgalat;

    // One test page: the request's tests of one kind (blood or urine) with
    // the catalogue they are taken from.
    struct TestPage {
        TestPage(core::App& app, db::Connection* connection, const QString& kind);
        QString kind;                        // "ver", "vizelet"
        QString table() const { return QStringLiteral("dolgozo_labor_") + kind; }
        db::Query tests;                     // ZQueryDolgozo_Labor_Ver / _Vizelet
        db::DataSource testSource{&tests};
        core::RecordList list;               // child list of the request list
        db::Query catalogue;                 // ZQueryFixdata_Ver / _Vizelet
        db::DataSource catalogueSource{&catalogue};
        ui::DbGrid* testGrid = nullptr;      // DBGridLaborVer / DBGridLaborVizelet
        ui::DbGrid* catalogueGrid = nullptr; // DBGridVer / DBGridVizelet
        ui::DbEdit* measured = nullptr;      // "Labor eredmény:"
        QToolButton* post = nullptr;         // "Rögzítés"
        QToolButton* cancel = nullptr;       // "Mégsem"
        QToolButton* add = nullptr;          // "... referencia érték felvétele"
        QToolButton* remove = nullptr;       // "... referencia érték törlése"
        QWidget* findPanel = nullptr;
        QLineEdit* findEdit = nullptr;
        QToolButton* findClose = nullptr;
    };
    TestPage Ver;
    TestPage Vizelet;

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbEdit* DBEditRendelo = nullptr;
    QToolButton* SpeedButtonUtca = nullptr;      // "Rendelő kiválasztása"
    ui::DbEdit* DBEditOka = nullptr;
    ui::DbComboBox* DBComboBoxFizeti = nullptr;
    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    report::Report QuickRep1;   // blood results
    report::Report QuickRep2;   // urine results
    report::Report QuickRep3;   // referral
    report::CompositeReport QRCompositeReport1;
    report::CompositeReport QRCompositeReport2;

    // The deviation of a measured value from its reference range, as stored
    // in elteres: "rendben" inside the range or on a limit, else "-" or "+"
    // and the distance in the default locale's number format (at most 15
    // significant digits), cut to 10 characters. Empty when a value is empty
    // or not a number; notNumber tells the latter.
    static QString Deviation(const QString& measured, const QString& lower, const QString& upper,
                             bool* notNumber = nullptr);
    // The referral's three text columns of test names.
    static std::array<QStringList, 3> ReferralColumns(const QStringList& blood, const QStringList& urine);

    // The page's add button: the catalogue's current test into the request.
    void AddTest(TestPage& page);
    // The page's remove button: the current test out of the request.
    void RemoveTest(TestPage& page);
    // "Rögzítés": the measured value with its deviation, in one post.
    void PostMeasured(TestPage& page);
    void CancelMeasured(TestPage& page);
    // The clinic button: the chosen clinic's name and address into the request.
    void SpeedButtonUtcaClick();
    // 0: the referral, 1: the results.
    void Print(int which);
    QStringList TestNames(TestPage& page);

    void FormShow() override;
    void FormClose() override;

protected:
    void PreviewReport() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage(TestPage& page, QWidget* parent, const QString& addHint, const QString& removeHint);
    void openFind(TestPage& page, const QString& text);
    void findChanged(TestPage& page);
    void buildResults(report::Report& rep, TestPage& page, bool personal);
    void buildReferral();
    bool QuickRep3BeforePrint();
    CertificateLabels m_rep;
    report::CompositeReport* m_printing = nullptr;
};

} // namespace examinations
