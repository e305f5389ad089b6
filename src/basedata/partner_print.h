#pragma once
// The print centre of the employer form: the employer sheet and list, the
// fitness and base-status lists, the headcounts per class, the examination
// counts per class and the data-protection letter.
#include "platform/db/memtable.h"
#include "platform/report/document.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QRadioButton;

namespace core {
class TPanelPrinterCenter;
}

namespace basedata {

class TFormPartner;

// "Január" ... "December": the month lists of the employer print centre and
// the month headings of its lists (the employee lists' names, capitalised).
const QStringList& CapitalMonthNames();

class TPartnerPrint : public QObject {
    Q_OBJECT
public:
    // The choices of the panel, in their order.
    enum Choice {
        Sheet,          // "Partner adatainak nyomtatása <F5>"
        List,           // "Partnerek listájának nyomtatása <F6>"
        Fitness,        // "Alkalmassági vizsgálatok lekérdezése "
        Done,           // "Elvégzett vizsgálatok listázása, száma"
        Headcounts,     // "Partnerek feü-osztályba sorolt dolgozói"
        Due,            // "Következő vizsgálatok listázása"
        ClassCounts,    // "ABCD szerinti listázás"
        Letter          // "GDPR nyomtatvány"
    };

    explicit TPartnerPrint(TFormPartner& form);

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QCheckBox* CheckBoxSzerzodeses = nullptr;            // "Csak szerződéses partnerek"
    QRadioButton *RadioButtonHonap = nullptr, *RadioButtonAktEv = nullptr, *RadioButtonEv = nullptr;
    QComboBox *ComboBoxHonap = nullptr, *ComboBoxEv = nullptr;
    QComboBox *ComboBoxElvEv = nullptr, *ComboBoxElvHonap = nullptr, *ComboBoxElvFajta = nullptr;
    QCheckBox* CheckBoxElvMinden = nullptr;              // "Keresés minden partnernél"
    QProgressBar* ProgressBarFE = nullptr;
    QComboBox *ComboBoxKovFajta = nullptr, *ComboBoxKovEv = nullptr, *ComboBoxKovHonap = nullptr;
    QCheckBox* CheckBoxKovMinden = nullptr;
    QComboBox *ComboBoxAbcdEv = nullptr, *ComboBoxAbcdHonap = nullptr;
    QCheckBox* CheckBoxGdprMinden = nullptr;             // "Minden partnerre"

    // Staged rows of the headcounts and the class counts.
    db::MemTable MemoryTableFEOsztaly;
    db::MemTable MemoryTableFE_Osztaly_Partner;

    // Today; tests pin it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // Empties and fills the year lists (none chosen afterwards).
    void RebuildYearLists();
    // "Nyomtatás <F5>": shows the panel.
    void Popup();
    // Runs a choice as "Nyomtatás indítása" does: the guard, the empty list,
    // the year and month choices, then the report through the retrying print.
    void Run(int choice);

    // The reports, prepared; nothing when there is nothing to print (the
    // reason has been shown).
    std::optional<report::Document> PrepareSheet();
    std::optional<report::Document> PrepareList();
    std::optional<report::Document> PrepareFitness();
    std::optional<report::Document> PrepareDone();
    std::optional<report::Document> PrepareHeadcounts();
    std::optional<report::Document> PrepareDue();
    std::optional<report::Document> PrepareClassCounts();
    std::optional<report::Document> PrepareLetter();

private:
    std::optional<report::Document> prepare(int choice);
    // A year or month needed and not chosen: the message, and false.
    bool choicesMade(int choice);
    std::optional<report::Document> preparePeriodList(bool due);
    TFormPartner& m_form;
};

} // namespace basedata
