#pragma once
#include "registers/registerlog.h"

namespace registers {

// "Forgalmi napló": the service's day book of examinations, vaccinations,
// risk groups and care, generated for a day or a period.
class TFormNaplo_Forgalmi : public TFormRegisterLog {
    Q_OBJECT
public:
    explicit TFormNaplo_Forgalmi(core::App& app, QWidget* parent = nullptr);

    db::Query& ZQueryNaplo_Forgalmi = ZQueryNaplo;

protected:
    int Generate(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                 const LogProgress& progress) override;
    void FillCoverPage() override;

private:
    void buildList();
    std::vector<report::Element*> m_owner;     // the owner block, shown by the owner's option
    std::vector<report::Element*> m_identity;  // the cells a total row hides
    report::Element* m_totalLabel = nullptr;
};

} // namespace registers
