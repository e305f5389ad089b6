#pragma once
#include "examinations/vizsgalat.h"

#include <QDateTime>

class QCheckBox;

namespace core {
class TPanelPrinterCenter;
}

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbMemo;
}

namespace examinations {

// "Védőoltás felvétele": the vaccinations given to the current employee,
// each with the employee's pre-vaccination questionnaires and consents (a
// child list on the second page). Prints the request-and-consent form and
// the questionnaire, and puts a reminder of the next due date into the
// user's diary.
class TFormDolgozo_Oltas : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Oltas(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Oltas() override;

    db::Query& ZQueryDolgozo_Oltas = ZQueryVizsgalat;
    db::Query ZQueryDolgozo_Oltas_Ny;
    db::DataSource DataSourceDolgozo_Oltas_Ny{&ZQueryDolgozo_Oltas_Ny};
    core::RecordList ConsentList;

    // One row of the first page per vaccine kind, in the kinds' order.
    struct KindRow {
        ui::DbCheckBox* given = nullptr;
        ui::DbComboBox* product = nullptr;
        ui::DbEdit* batch = nullptr;
        ui::DbDateEdit* validUntil = nullptr;
    };
    QVector<KindRow> KindRows;
    ui::DbComboBox* DBComboBoxEgyebTipus = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbMemo* DBMemoMegjegyzes = nullptr;
    QToolButton* SpeedButtonNaptar = nullptr;     // "Naptári előjegyzés"
    QToolButton* SpeedButtonHelp20 = nullptr;     // the vaccination rules (TFormHelp20)

    // The consent page.
    ui::DbGrid* DBGridNy = nullptr;
    QToolButton* SpeedButtonInsertNy = nullptr;   // "Új nyilatkozat"
    QToolButton* SpeedButtonPostNy = nullptr;     // "Rögzítés"
    QToolButton* SpeedButtonCancelNy = nullptr;   // "Mégsem"
    QToolButton* SpeedButtonDeleteNy = nullptr;   // "Töröl"
    ui::DbEdit* DBEditKeltHelyNy = nullptr;
    ui::DbGrid* DBGridHelysegNy = nullptr;
    core::TownLookup* TownListNy = nullptr;

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QCheckBox* CheckBoxDolgozo = nullptr;         // "Dolgozói adatok kitöltve"
    QCheckBox* CheckBoxKerdesek = nullptr;        // "Kérdések kitöltve"

    report::Report QuickRepKerelem;               // request and consent
    report::Report QuickRepKerdoiv;               // questionnaire

    // The diary reminder of a vaccination row (column name -> value): the
    // product names of the ticked kinds joined by ", ", and the earliest
    // validity date after `now` (at most a year ahead; `now` when none is).
    static QString ReminderNote(const QVariantMap& row);
    static QDateTime ReminderDate(const QVariantMap& row, const QDateTime& now);
    // The current vaccination row as such a map.
    QVariantMap CurrentRow() const;

    // The current time; tests pin it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void FormShow() override;
    void FormClose() override;
    void SpeedButtonNaptarClick();
    void PrintRequest();          // F5
    void PrintQuestionnaire();    // F6
    bool QuickRepKerelemBeforePrint();
    bool QuickRepKerdoivBeforePrint();

protected:
    void AfterDefaults() override;
    void PreviewReport() override;
    void PrintKey() override { PrintRequest(); }
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildFirstPage();
    void buildConsentPage();
    void buildRequest();
    void buildQuestionnaire();
    // Deletes the vaccination's consents inside the delete's transaction.
    void DeleteConsents();
    // The vaccination's base-status row in the filtered list, or the message.
    bool LocateVisit();
    void Print(report::Report* report);
    QString Consent(const char* name) const;

    report::Report* m_printing = nullptr;
    CertificateLabels m_kerelem;
    CertificateLabels m_kerdoiv;
    std::vector<report::Element*> m_answerBoxes;   // per question: yes, no
};

} // namespace examinations
