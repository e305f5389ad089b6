#pragma once
#include "examinations/vizsgalat.h"
#include "platform/report/blocks.h"

#include <memory>

class QLabel;

namespace ui {
class DbComboBox;
class DbDateEdit;
}

namespace examinations {

// Requests for a bacteriological examination of the current employee, each
// tied to a "Vizsgálatkérés" journal entry and printed on the boxed request
// form of the laboratory.
class TFormDolgozo_Bakteriologia : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_Bakteriologia(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Bakteriologia() override;

    db::Query& ZQueryDolgozo_Bakter = ZQueryVizsgalat;

    // The kinds of care and payment categories, in the order they print.
    static const QStringList CareTypes;
    // The request form's boxed values: where each stands and how its text is
    // cut into boxes.
    static QVector<report::BoxGroup> BoxTable();

    QLabel* LabelTaj = nullptr;
    QLabel* LabelSzuletes = nullptr;
    QLabel* LabelCim = nullptr;
    QLabel* LabelMhely = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbComboBox* DBComboBoxEllatas = nullptr;
    ui::DbGrid* DBGridFEOR = nullptr;
    QToolButton* SpeedButtonFEORInsert = nullptr;
    QToolButton* SpeedButtonFEORDelete = nullptr;

    report::Report QuickRep1;
    report::CompositeReport QRCompositeReport1;
    std::unique_ptr<report::BoxSheet> Boxes;   // the boxed values of QuickRep1

    bool QuickRep1BeforePrint();
    void FormShow() override;
    void SpeedButtonHelpClick() override;

protected:
    void PreviewReport() override;

private:
    void buildRequestForm();
    void showEmployee();
    CertificateLabels m_rep;
};

} // namespace examinations
