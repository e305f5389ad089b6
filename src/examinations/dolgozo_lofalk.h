#pragma once
#include "examinations/validity.h"
#include "examinations/vizsgalat.h"

class QLabel;
class QRadioButton;

namespace core {
class TPanelPrinterCenter;
}

namespace ui {
class DbComboBox;
class DbDateEdit;
}

namespace examinations {

// Medical opinions for a firearm licence, with the declaration the examined
// person signs.
class TFormDolgozo_LofAlk : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_LofAlk(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_LofAlk() override;

    db::Query& ZQueryDolgozo_LofAlk = ZQueryVizsgalat;

    static const ValidityTable& Validity();
    // Years of validity of a verdict: 0 unless "alkalmas" (both columns cleared).
    static int ValidYears(ValidityTrigger trigger, const QString& verdict, const QString& group, int age);

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    ui::DbComboBox* DBComboBoxTipus = nullptr;
    ui::DbComboBox* DBComboBoxFokozat = nullptr;
    ui::DbComboBox* DBComboBoxCsoport = nullptr;
    ui::DbComboBox* DBComboBoxAlkalmas = nullptr;
    QRadioButton* RadioButton1 = nullptr;         // "Személyi igazolvány"
    QRadioButton* RadioButton2 = nullptr;         // "Vezetői engedély"
    QLabel* LabelOkirat = nullptr;                // the chosen document's number
    QToolButton* SpeedButton1 = nullptr;          // TFormHelp7
    QToolButton* SpeedButton3 = nullptr;          // TFormHelp6
    QWidget* PanelCsoport = nullptr;              // job copy (group I)
    QWidget* PanelMasod = nullptr;                // second grade
    ui::DbGrid* DBGridFEOR = nullptr;
    QToolButton* SpeedButtonFEORInsert = nullptr;

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    report::Report QuickRep1;                     // the opinion, two copies
    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep2;                     // the declaration
    report::CompositeReport QRCompositeReport2;

    void FormShow() override;
    // The identity-document buttons show the row's choice (no edit, no click handler).
    void FollowRow();
    void RadioButton1Click();
    void RadioButton2Click();
    void DBComboBoxFokozatChange();
    void DBComboBoxAlkalmasChange();              // also the group combo
    void SetValidity(ValidityTrigger trigger);
    void PrintOpinion();
    void PrintDeclaration();
    bool QuickRep1BeforePrint();
    bool QuickRep2BeforePrint();

protected:
    void OwnDefaults() override;
    void AfterDefaults() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOpinion();
    void buildDeclaration();
    void showDocument();
    void showJobPanel();
    CertificateLabels m_op, m_decl;
    report::CompositeReport* m_printing = nullptr;
    bool m_filling = false;
};

} // namespace examinations
