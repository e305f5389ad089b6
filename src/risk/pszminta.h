#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

class QLabel;
class QToolButton;

namespace ui {
class DbEdit;
}

namespace risk {

// "Pszichoszociális kockázatok mintáinak szerkesztése": the catalogue of
// psychosocial samples (first page) and the tree of numbered points of the
// current sample (second page). Every stored or deleted point renumbers the
// tree and recomputes its leaf marks in the same transaction, with the
// sample row locked. F4 duplicates a sample, F5 prints its blank survey sheet.
class TFormKockazat_PszMinta : public core::TFormSablon03 {
    Q_OBJECT
public:
    explicit TFormKockazat_PszMinta(core::App& app, QWidget* parent = nullptr);
    ~TFormKockazat_PszMinta() override;

    db::Query ZQueryKockazat_PszMinta;
    db::DataSource DataSourceKockazat_PszMinta{&ZQueryKockazat_PszMinta};
    db::Query ZQueryKockazat_PszMintaPont;
    db::DataSource DataSourceKockazat_PszMintaPont{&ZQueryKockazat_PszMintaPont};

    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditSzoveg = nullptr;
    QToolButton* SpeedButtonDeep = nullptr;      // "Fő pont"
    QLabel* LabelCounter = nullptr;              // 255 minus the text's length

    report::CompositeReport QRCompositeReport1;
    report::Report QuickRep1;

    void FormShow() override;
    void SpeedButtonDeepClick();
    // The point operations of the second page.
    void NewPoint();
    void DeletePoint();
    // F4, "Duplikálás <F4>": shows the duplicate panel; "Duplikálás indítása" copies.
    void ShowDuplicatePanel();
    void DuplicateSample();
    void PrintSheet();
    report::Document PrepareDocument();

protected:
    bool onKeyDown(QKeyEvent* event) override;
    void PrintKey() override { PrintSheet(); }
    void SpeedButtonHelpClick() override;

private:
    void buildPanels();
    void buildReport();
    void pointColumns();
    void showSampleName();
    void updateCounter();
    QVariant sampleKey() const;
    // Parent number and depth a new point takes (read before the insert).
    QString m_newParent;
    int m_newDepth = 1;
};

} // namespace risk
