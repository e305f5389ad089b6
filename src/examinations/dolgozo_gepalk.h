#pragma once
#include "examinations/validity.h"
#include "examinations/vizsgalat.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;

namespace core {
class TPanelPrinterCenter;
}

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
}

namespace examinations {

// A driving-licence category tile of the category panel.
struct LicenceCategory {
    const char* category;
    const char* description;
};

// One question of the sleep-disorder questionnaire.
struct SleepQuestion {
    const char* text;
    bool reversed;               // "Igen" is the good answer (10 points), "Nem" the bad one
};

// The sleep-disorder questionnaire: 26 questions answered "Igen" ('1'),
// "Nem" ('0') or "Olykor" ('2'), stored as one 26-character text.
namespace sleeptest {
constexpr int Questions = 26;
enum Answer { Igen = 0, Nem = 1, Olykor = 2 };   // column of the answer's box
const std::array<SleepQuestion, Questions>& Table();
// The question's caption on the panel and on the printout: "n.\ttext".
QString Caption(int question);
// The answer stored at a question (1-based) of a stored text; -1 when missing or not 0/1/2.
int StoredAnswer(const QString& teszt, int question);
QChar AnswerChar(int answer);
QString AnswerWord(int answer);                  // "Igen", "Nem", "Olykor"; "" for -1
int Points(int question, int answer);            // 0 for -1
int Score(const QString& teszt);                 // S, 0..260
int Percent(int score);                          // P, to the nearest whole number
QString BandText(int percent);                   // "% - ..."
// Name of the box of a question (1-based) and answer: CheckBox1 .. CheckBox81.
int BoxNumber(int question, int answer);
} // namespace sleeptest

// Driving-licence fitness opinions of the current employee, with the
// sleep-disorder questionnaire of the same row.
class TFormDolgozo_GepAlk : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_GepAlk(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_GepAlk() override;

    db::Query& ZQueryDolgozo_GepAlk = ZQueryVizsgalat;

    static const std::array<LicenceCategory, 20>& Categories();
    static const ValidityTable& Validity();
    // The validity of a verdict: null unless "alkalmas" or "korlátozással
    // alkalmas"; otherwise kelt + N years, back to the last birthday.
    static QDate ValidUntil(ValidityTrigger trigger, const QString& verdict, const QString& group, int age,
                            const QDate& kelt, const QDate& born);
    // kategoria after a tile's double click: the category and ", " appended
    // unless it is already there.
    static QString AppendCategory(const QString& kategoria, const QString& category);

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    ui::DbComboBox* DBComboBoxFokozat = nullptr;
    ui::DbComboBox* DBComboBoxCsoport = nullptr;
    ui::DbComboBox* DBComboBoxVezeto = nullptr;
    ui::DbComboBox* DBComboBoxAlkalmas = nullptr;
    ui::DbEdit* DBEditKategoria = nullptr;
    QList<ui::DbEdit*> RestrictionEdits;          // korlatozas1..3
    QList<QToolButton*> RestrictionPickButtons;   // NyilvSpeedButton, SpeedButton1, SpeedButton2
    QList<QToolButton*> RestrictionClearButtons;  // SpeedButton11, SpeedButton9, SpeedButton10
    QToolButton* SpeedButtonHelpV = nullptr;      // shows or hides the category panel
    QToolButton* SpeedButton4 = nullptr;          // TFormHelp11
    QToolButton* SpeedButton5 = nullptr;          // TFormHelp14
    QToolButton* SpeedButton6 = nullptr;          // TFormHelp13
    QToolButton* SpeedButton7 = nullptr;          // "Alvászavar teszt"

    QFrame* PanelHelp = nullptr;                  // the category panel
    QList<QLabel*> CategoryTiles;

    QFrame* PanelTeszt = nullptr;                 // the questionnaire
    QScrollArea* ScrollBoxTeszt = nullptr;
    QList<QCheckBox*> TesztBoxes;                 // 78: question q, answer a at 3 * (q - 1) + a
    QLabel* LabelErtekeles = nullptr;             // P and its band
    QToolButton* SpeedButton8 = nullptr;          // "Teszt ablak bezárása"

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    report::Report QuickRep1;                     // the opinion, two copies
    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep2;                     // the questionnaire
    report::CompositeReport QRCompositeReport2;

    void FormShow() override;

    void CategoryDblClick(int index);
    void RestrictionPick(int line);               // 0..2
    void RestrictionClear(int line);
    void DBComboBoxAlkalmasChange();              // also the group combo
    void SetValidity(ValidityTrigger trigger);

    // The questionnaire.
    void SpeedButton7Click();                     // open it for the current row
    void SpeedButton8Click();                     // hide it
    void TesztBoxClick(int box);                  // 0..77
    QString TesztFromBoxes() const;
    void Evaluate();
    bool TesztOpenForThisEdit() const { return m_tesztOpen; }

    void PrintOpinion();                          // F5
    void PrintQuestionnaire();                    // F6
    bool QuickRep1BeforePrint();
    bool QuickRep2BeforePrint();

protected:
    void OwnDefaults() override;
    void AfterDefaults() override;
    bool CheckRecord() override;
    void BeforePostRecord() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCategoryPanel();
    void buildQuestionnaire();
    void buildOpinion();
    void buildQuestionnaireReport();
    void LoadTeszt(const QString& teszt);
    void centrePanels();
    void printComposite(report::CompositeReport& composite);
    QDate bornDate() const;

    CertificateLabels m_op, m_test;
    report::CompositeReport* m_printing = nullptr;
    bool m_tesztOpen = false;     // the questionnaire was opened during the current edit
    bool m_filling = false;
};

} // namespace examinations
