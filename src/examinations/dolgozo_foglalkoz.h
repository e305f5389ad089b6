#pragma once
#include "examinations/vizsgalat.h"

#include <array>

class QCheckBox;
class QScrollArea;

namespace core {
class TDBInfoLabel;
class TPanelPrinterCenter;
}

namespace ui {
class DbCheckBox;
class DbDateEdit;
}

namespace examinations {

// A work condition of the employability opinion.
struct EmployabilityItem {
    const char* number;          // "1.31"
    const char* text;            // as the form and the client's copy show it
};

namespace employability {
constexpr int Items = 46;
const std::array<EmployabilityItem, Items>& Table();
// "_1_31_ki" (excluding) or "_1_31_ko" (restricting).
QString Column(int item, bool excluding);
// The text on the detailed opinion (2.2 broken after "járó ", 7.2 as printed there).
QString PrintedText(int item);
// Items 0 .. FirstPageItems - 1 stand on the detailed opinion's first page.
constexpr int FirstPageItems = 29;
} // namespace employability

// The occupational-health expert opinion on the current employee's employability.
class TFormDolgozo_Foglalkoz : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Foglalkoz(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Foglalkoz() override;

    db::Query& ZQueryDolgozo_Foglalkoz = ZQueryVizsgalat;

    // The employee's name and the journal number stand above the pages (the examination form's labels).
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    QScrollArea* ScrollBoxItems = nullptr;
    QList<ui::DbCheckBox*> ExcludingBoxes;       // per item, "kizáró"
    QList<ui::DbCheckBox*> RestrictingBoxes;     // per item, "korlátozó"
    ui::DbGrid* DBGridFEOR = nullptr;
    QToolButton* SpeedButtonFEORInsert = nullptr;
    QToolButton* SpeedButtonFEORDelete = nullptr;

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QToolButton* SpeedButtonNote = nullptr;      // TFormHelp12

    report::Report QuickRep1;                    // detailed opinion, first page
    report::Report QuickRep2;                    // detailed opinion, second page
    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep3;                    // the client's copy
    report::CompositeReport QRCompositeReport2;

    // The texts of the row's items ticked in one column, in item order; {"Nincsen"} when none.
    QStringList ClientList(bool excluding) const;

    void FormShow() override;
    // F5 (0), F6 (1): the base-status check, then the printout; the panel hides after it.
    void Print(int which);
    bool QuickRep1BeforePrint();
    bool QuickRep3BeforePrint();

protected:
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;
    bool onKeyDown(QKeyEvent* event) override;

private:
    void buildDetailed();
    void buildClientCopy();
    void fillHeader(CertificateLabels& l, bool addressOnlyWithPostcode) const;
    CertificateLabels m_det, m_client;
    std::vector<report::Element*> m_ki, m_ko;
    report::CompositeReport* m_printing = nullptr;
};

} // namespace examinations
