#pragma once
#include "basedata/anamnezis.h"
#include "basedata/oklevel.h"

namespace examinations {

// First-aid courses of the current employee, newest first; prints the
// selected course's certificate.
class TFormDolgozo_Tanfolyam : public basedata::TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Tanfolyam(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Tanfolyam = ZQueryList;
    ui::DbEdit* DBEditIdo = nullptr;
    basedata::TFirstAidCertificate Certificate{QuickRep1};

    // The certificate's lines for the selected row.
    basedata::TFirstAidCertificate::Lines CertificateLines() const;

protected:
    bool BeforeReport() override;
};

} // namespace examinations
