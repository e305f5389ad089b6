#pragma once
#include "examinations/vizsgalat.h"
#include "platform/report/report.h"

class QLabel;

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbMemo;
}

namespace examinations {

// Occupational, professional and pupil fitness opinions of the current
// employee, with their certificate.
class TFormDolgozo_OrvAlk : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_OrvAlk(core::App& app, QWidget* parent = nullptr);

    db::Query& ZQueryDolgozo_OrvAlk = ZQueryVizsgalat;

    // Kinds in the order of the kind list; reasons of a kind (empty: no list).
    static const QStringList Kinds;
    static QStringList ReasonsOf(const QString& kind);
    // The kind column's value for a visit's kind.
    static QString KindOfVisit(const QString& vizsgalatfajta);
    // Valid-until date of a verdict at an age; null unless "alkalmas".
    static QDate ValidUntil(const QString& verdict, int age, const QDate& kelt);

    ui::DbComboBox* DBComboBoxFajta = nullptr;
    ui::DbComboBox* DBComboBoxVizsgalat = nullptr;   // tipus
    ui::DbComboBox* DBComboBoxFokozat = nullptr;
    ui::DbComboBox* DBComboBoxAlkalmas = nullptr;    // workers' verdicts
    ui::DbComboBox* DBComboBox1 = nullptr;           // pupils' verdicts
    // DBComboBoxOka1..5; the one for the kind is visible.
    QList<ui::DbComboBox*> ReasonLists;
    QLabel* LabelOka = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    QToolButton* SpeedButton1 = nullptr;             // "+1"
    QToolButton* SpeedButton2 = nullptr;             // "+2"
    QToolButton* SpeedButtonSzoveg = nullptr;        // text instead of date
    QToolButton* SpeedButton3 = nullptr;             // the fitness decree's reference window
    ui::DbEdit* DBEditDatumSzov = nullptr;
    ui::DbMemo* DBMemoKorlatozas = nullptr;
    ui::DbGrid* DBGridFEOR = nullptr;                // the employee's jobs; Enter copies into the first pair
    QToolButton* SpeedButtonFEORInsert = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButtonFEORDelete = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;

    report::Report QuickRep1;
    report::CompositeReport QRCompositeReport1;

    void FormShow() override;
    // Shows the reason list of a kind; clearReason also empties vizsgalatoka.
    void ShowReasonList(const QString& kind, bool clearReason);
    void DBComboBoxFajtaChange();
    void DBComboBoxVizsgalatChange();
    void DBComboBoxAlkalmasChange();
    // Fills datum_ervenyes while it is empty (rows being inserted or edited).
    void AutoValidity();
    // Sets datum_ervenyes from the verdict; overwrite: even when filled.
    void SetValidity(bool overwrite);
    void AddYearsClick(int years);                    // "+1", "+2"
    void SpeedButtonSzovegClick();
    // Pressed look for "ideiglenesen nem alkalmas", and the reason list of the row.
    void RefreshRowState();
    bool QuickRep1BeforePrint();

protected:
    void OwnDefaults() override;
    void UseVisitKind(const QString& kind) override;
    void AfterDefaults() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;

private:
    void buildCertificate();
    QString rowText(const char* name) const;
    QMap<QString, report::Element*> m_rep;
    bool m_filling = false;
};

} // namespace examinations
