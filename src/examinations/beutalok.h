#pragma once
#include "examinations/vizsgalat.h"
#include "platform/report/report.h"

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbMemo;
}

namespace examinations {

// "Orvosi beutalók": the referrals and medical certificates issued for the
// current employee. A row is one printed document of one of seven types; the
// type decides the panel of fields shown, whether a journal entry is offered
// and which printout F5 prepares.
class TFormBeutalok : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormBeutalok(core::App& app, QWidget* parent = nullptr);

    db::Query& ZQueryBeutalo = ZQueryVizsgalat;

    // One type of document. Types 5 and 6 share a panel and a printout.
    struct Type {
        const char* code;         // nyomtatvany
        const char* caption;      // the choice
        const char* szov;         // nyomtatvanyszov
        int panel;                // index into Panels
        bool journal;             // "[N]": the journal entry is offered on the choice
        bool journalOnPost;       // ... and required at the post
        int composite;            // index into Composites()
    };
    // Types 1 to 7, in the order of the choices.
    static const std::array<Type, 7> Types;
    // The type (1..7) of a stored nyomtatvany; 0 for anything else.
    static int TypeOfCode(const QString& code);
    // The items a combo of that column offers.
    static QStringList ValueList(const QString& column);
    // The specialties of b5_szakrendeles, in the order offered.
    static const QStringList Szakrendelesek;

    QGroupBox* RadioGroupTipus = nullptr;            // " Nyomtatvány típusa "
    QList<QRadioButton*> TypeChoices;                // types 1..7
    QToolButton* SpeedButtonHelp22 = nullptr;        // beside the lung-screening choice
    QList<QGroupBox*> Panels;                        // one per panel index
    ui::DbEdit* DBEditBeosztas = nullptr;
    QToolButton* SpeedButtonBeosztas = nullptr;      // "Tevékenységikör kiválasztása"
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    QToolButton* SpeedButtonRendeloPszicho = nullptr;   // "Szakrendelő kiválasztása", psychology panel
    QToolButton* SpeedButtonRendeloAltalanos = nullptr; // ... general panel
    QMap<QString, ui::DbComboBox*> Combos;           // by column
    core::TDBSelectData DBSelectDataTevekenyseg;

    report::Report QuickRepBeutalo, QuickRepMBeutalo, QuickRep2FokuBeutalo, QuickRepPszicho, QuickRepSzem,
        QuickRepAltalanos, QuickRepOrvIgazolas;
    report::CompositeReport QRCompositeReport2, QRCompositeReport3, QRCompositeReport5, QRCompositeReport7,
        QRCompositeReport8, QRCompositeReport9;
    // The composite a type prints; null for no type.
    report::CompositeReport* CompositeOf(int type);

    // The type whose choice and panel are shown (1..7), 0 for none.
    int ShownType() const { return m_shown; }
    QGroupBox* PanelOf(int type) const;

    void FormShow() override;
    // Shows the current row's type and panel; writes nothing, offers nothing.
    void ShowRowType();
    // The user's (or the form's) choice of a type: its panel; on a row being
    // inserted or edited also its columns and, for "[N]" types on a row
    // without journal number, the journal entry.
    void ChooseType(int type);
    // The journal entry as a pure chooser; true when one was taken.
    bool OfferJournal();
    void SpeedButtonBeosztasClick();
    // The clinics picker with the psychology or the specialist filter.
    void PickClinic(bool pszicho);

    // Fills the computed lines of every page from the current row.
    bool FillReports();

protected:
    void OwnDefaults() override;
    bool CheckRecord() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onCloseBox() override;

private:
    void showType(int type);
    void buildReports();
    void setRich(const char* name, const QString& text);
    CertificateLabels m_labels;
    QMap<QString, report::Element*> m_rich;
    int m_shown = 0;
};

} // namespace examinations
