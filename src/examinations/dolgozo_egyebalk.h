#pragma once
#include "examinations/vizsgalat.h"

namespace ui {
class DbComboBox;
class DbDateEdit;
}

namespace examinations {

// Machine-operator and other licence fitness examinations of the current
// employee, with their certificate.
class TFormDolgozo_EgyebAlk : public TFormVizsgalat {
    Q_OBJECT
public:
    explicit TFormDolgozo_EgyebAlk(core::App& app, QWidget* parent = nullptr);

    db::Query& ZQueryDolgozo_EgyebAlk = ZQueryVizsgalat;

    static const QStringList Kinds;
    // The 26 machine groups, each with its trailing tab as stored.
    static const QStringList& MachineGroups();
    // fajta of a visit's kind: exact, case-sensitive; other kinds unchanged.
    static QString KindOfVisit(const QString& vizsgalatfajta);

    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbDateEdit* DBDateEditErvenyes = nullptr;
    ui::DbComboBox* DBComboBoxFajta = nullptr;
    ui::DbComboBox* DBComboBoxAlkalmas = nullptr;
    QList<ui::DbComboBox*> LicenceTypes;          // engedely1..5
    QToolButton* SpeedButton1 = nullptr;          // "+2"
    QToolButton* SpeedButton2 = nullptr;          // "+3"
    QToolButton* SpeedButtonEngedely = nullptr;   // TFormHelp18

    report::Report QuickRep1;
    report::CompositeReport QRCompositeReport1;

    // datum_ervenyes := datum_kelt + years; a browsing row is posted at once.
    // "+2"/"+3" (ask) on a row without examination date say so and change nothing.
    void AddYearsClick(int years, bool ask = true);
    bool QuickRep1BeforePrint();

protected:
    void OwnDefaults() override;
    void UseVisitKind(const QString& kind) override;
    void AfterDefaults() override;
    void PreviewReport() override;
    void SpeedButtonHelpClick() override;

private:
    void buildCertificate();
    CertificateLabels m_rep;
};

} // namespace examinations
