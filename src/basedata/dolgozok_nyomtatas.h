#pragma once
// The print centre of the employee register: the panel with its eight
// choices and the nine printouts about the employees of the current site or
// about the current employee.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/texthelpers.h"
#include "platform/db/memtable.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QRadioButton;
class QToolButton;

namespace db {
class Connection;
}
namespace core {
class TPanelPrinterCenter;
}

namespace basedata {

class TFormDolgozok;

using core::AddressLine;

// One base status of the employer's employees in a year, as the yearly list
// prints it.
struct YearExamination {
    int month = 0;            // 1..12
    qint64 dolgozo_kod = 0;
    QString nev, feosztaly, anyn, szuletes_hely, taj;
    QDate datum_szuletes;
    QString fajta;            // the base status' kind
    QDate datum_kelt;
};

// Every base status dated in `year` of the employees of employer `pkod` (all
// sites and statuses), only those of `kind` unless it is "-", ordered by
// month, employee key, date and key: one query.
QVector<YearExamination> CollectYearExaminations(db::Connection& connection, qint64 pkod, int year,
                                                 const QString& kind);

// The month names of the yearly list ("január" ... "december").
const QStringList& MonthNames();
// The kinds the yearly list offers after "-".
const QStringList& YearListKinds();

// "Nyomtatási vezérlő" of the employee register and its printouts. The form
// owns one; F5 and "Nyomtatás <F5>" show it.
class TEmployeePrintCentre : public QObject {
    Q_OBJECT
public:
    explicit TEmployeePrintCentre(TFormDolgozok& form);
    ~TEmployeePrintCentre() override;

    // The choices, in the panel's order.
    enum Choice { EmployeeData, Sorted, OneFeor, Certificate, CourseList, Examinations, YearList, MasterSheet };

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QCheckBox* CheckBoxAll = nullptr;               // "Minden dolgozó listázása ABC sorrendben"
    QRadioButton *RadioButtonFeor = nullptr, *RadioButtonNev = nullptr;
    QComboBox* ComboBoxFeor = nullptr;
    QComboBox* ComboBoxFajta = nullptr;
    QComboBox* ComboBoxEv = nullptr;
    // "Választható vizsgálatok": the base statuses the master sheet may show.
    QFrame* PanelVizsgalatok = nullptr;
    QListWidget* CheckListBoxVizsgalatok = nullptr;
    QToolButton *SpeedButtonTovabb = nullptr, *SpeedButtonMegsem = nullptr;

    // Staging of the examination lists.
    db::MemTable MemoryTableVizsgalatok;
    db::MemTable MemoryTableVizsgalatok2;

    // Patient-mode captions and hidden choices.
    void ApplyMode(bool patient);
    // The years from this one down to 2005, keeping the text shown.
    void FillYears();
    // F5 and the print button: the FEOR combo filled, the panel in front.
    void Show();
    void HidePanels();
    // "Nyomtatás indítása": runs the selected choice.
    void Start();

    // The printouts.
    void PrintEmployeeData();             // 1
    void PrintSorted(bool byFeor);        // 2 (by name) and 3 (by FEOR)
    void PrintOneFeor();                  // 4
    void PrintCertificate();              // 5
    void PrintCourseList();               // 6
    void PrintExaminations();             // 7
    void PrintYearList();                 // 8
    void ChooseMasterSheetStatuses();     // 9: the panel of base statuses
    void PrintMasterSheet();              // 9: "Tovább a nyomtatásra"

private:
    bool employeeListReady();
    qint64 currentKod() const;
    bool collectExaminations();
    QString personTitle(const QString& employee, const QString& patient) const;

    TFormDolgozok& m_form;
    bool m_patient = false;
};

} // namespace basedata
