#pragma once
#include "registers/registerlog.h"

namespace registers {

// "Oltási napló": every vaccination given in a day or a period, with the
// vaccine names and batch numbers.
class TFormNaplo_Oltas : public TFormRegisterLog {
    Q_OBJECT
public:
    explicit TFormNaplo_Oltas(core::App& app, QWidget* parent = nullptr);

    db::Query& ZQueryNaplo_Oltas = ZQueryNaplo;

    // The "Vakcina" and "Gyáriszám" cells of the print query's current row:
    // one line per vaccine given, in vaccine order.
    QStringList VaccineLines(bool batches) const;

protected:
    int Generate(db::Connection& c, const LogOwner& owner, const LogPeriod& period,
                 const LogProgress& progress) override;

private:
    void buildList();
    std::vector<report::Element*> m_identity;
    std::vector<report::Element*> m_stretched;   // separator lines as tall as the band
    report::Element* m_totalLabel = nullptr;
    report::Element* m_names = nullptr;
    report::Element* m_batches = nullptr;
};

} // namespace registers
