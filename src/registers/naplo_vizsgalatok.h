#pragma once
#include "core/sablon.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"

#include <QDate>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {
class DbDateEdit;
}

namespace registers {

// One line of the collection: an examination, vaccination, care or
// bacteriology record with its employee.
struct CollectedLine {
    QString partner, employee;
    QDate birth;
    QString taj, kind;
    QDate date;
    QString validUntil, verdict, doctor;
};

// The records of the nine sources made from `first` to `last` (inclusive),
// of every employer (partnerKod 0) or of one, employee by employee in the
// sources' order; one statement.
std::vector<CollectedLine> CollectExaminations(db::Connection& c, const QDate& first, const QDate& last,
                                               qint64 partnerKod);

// The template's name in the program folder.
inline const QString CollectionTemplate = QStringLiteral("KAPRO_forgalmiadatok.xlsx");

// "Vizsgálatok gyüjtése": the collected records of a day or a period in a
// list held in memory, exported into a copy of the workbook template.
class TFormNaplo_Vizsgalatok : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormNaplo_Vizsgalatok(core::App& app, QWidget* parent = nullptr);
    ~TFormNaplo_Vizsgalatok() override;

    db::MemTable RxMemoryData1;      // the collected lines
    db::DataSource DataSourceLista{&RxMemoryData1};
    db::Query ZQueryPartner;         // "Kiválasztandó Partner:"
    db::DataSource DataSourcePartner{&ZQueryPartner};

    QRadioButton* RadioButton1 = nullptr;   // "Adott nap lekérdezése"
    QRadioButton* RadioButton2 = nullptr;   // "Adott időszak lekérdezése (tól - ig)"
    QRadioButton* RadioButton3 = nullptr;   // "Minden partner"
    QRadioButton* RadioButton4 = nullptr;   // "Adott partner"
    QGroupBox* GroupBoxNap = nullptr;
    QGroupBox* GroupBoxIdoszak = nullptr;
    ui::DbDateEdit* DateEditNap = nullptr;
    ui::DbDateEdit* DateEditKezd = nullptr;
    ui::DbDateEdit* DateEditVeg = nullptr;
    QLabel* LabelPartner = nullptr;
    ui::DbGrid* DBGridPartner = nullptr;
    QPushButton* ButtonNaplo = nullptr;
    QPushButton* SpeedButton36 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;   // "Fő lekérdezési folyamat:"
    QProgressBar* ProgressBar2 = nullptr;   // "Alfolyamat:"
    QProgressBar* ProgressBar3 = nullptr;   // "Előkészítés:"

    void FormShow() override;
    void FormClose() override;
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    // Collects the lines of the chosen period; false (after the message) on bad dates or a failure.
    bool ButtonNaploClick();
    // Exports the list into a copy of the template the user names; the path
    // written, empty when nothing was.
    QString SpeedButton36Click();
    // The list's lines as the workbook gets them (columns A to H).
    QVector<QStringList> ExportRows() const;
};

} // namespace registers
