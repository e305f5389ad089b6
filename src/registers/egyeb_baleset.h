#pragma once
#include "basedata/anamnezis.h"

class QToolButton;

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
}

namespace registers {

// "Nyilatkozat munkabaleset kivizsgálásában való részvételről": the
// occupational-health doctor's statements on taking part in the
// investigation of the current employee's work accidents, printed as a
// letter to the employer. The employee's job is taken from the employee
// form's job list.
class TFormMunkabaleset : public basedata::TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormMunkabaleset(core::App& app, QWidget* parent = nullptr);

    // The user's current employer (the letter's addressee).
    db::Query ZQueryPartner{&dm().ZConnection};

    ui::DbDateEdit* DBDateEditBaleset = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbEdit* DBEditOra = nullptr;
    ui::DbEdit* DBEditPerc = nullptr;
    ui::DbComboBox* DBComboBoxSulyossag = nullptr;
    ui::DbComboBox* DBComboBoxReszvetel = nullptr;
    ui::DbEdit* DBEditFeorSzoveg = nullptr;
    ui::DbGrid* DBGridFeor = nullptr;              // the employee form's job list
    QToolButton* SpeedButtonFeorFelvetel = nullptr; // "Dolgozó beosztásának felvétele (ENTER a listán)"
    QToolButton* SpeedButtonFeorTorles = nullptr;   // hint "Törlés"
    QToolButton* SpeedButtonHelp21 = nullptr;       // TFormHelp21 beside the participation

    void FormShow() override;
    void FormClose() override;

    // The chosen job of the employee into the row (or both job columns
    // emptied); a browsed row is stored at once through the list's post.
    void TakeJob(bool clear);

    // The lines the letter joins.
    QString AccidentTime() const;
    QString SigningLine() const;
    QString BirthLine() const;
    QString EmployeeAddress() const;
    QString OwnerAddress() const;
    QString EmployerAddress() const;
    QString DoctorIdLine() const;
    QString StampNumber() const;

protected:
    void SetInsertDefaults() override;
    bool CheckRecord() override;
    bool BeforeReport() override;

private:
    void buildLetter();
    QString person(const char* column) const;
    QHash<QString, report::Element*> m_labels;
};

} // namespace registers
