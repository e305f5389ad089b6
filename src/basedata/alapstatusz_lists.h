#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace basedata {

// The fixed lists of the base-status form, held as data.

// A physical finding: its column, label, column width and suggested texts;
// the first text is the normal finding.
struct FindingList {
    QString column;
    QString label;
    int width = 0;
    QStringList items;
    // The texts that count as normal: the first item (the rectal finding
    // has a second one).
    QStringList normalTexts() const;
};
// The 19 findings in the order of the form, then colour vision.
const QVector<FindingList>& FindingLists();
// The list of one column; nullptr when the column has none.
const FindingList* FindingListOf(const QString& column);

// A risk-factor box: its boolean column, caption and hint.
struct RiskBox {
    QString column;
    QString caption;
    QString hint;
};
// Physical load, workplace agents, dusts, strain, job classification and the
// four biological groups, in the order of the form.
const QVector<RiskBox>& RiskBoxes();
// The 29 chemical agents.
const QVector<RiskBox>& ChemicalBoxes();
const RiskBox* RiskBoxOf(const QString& column);   // risk or chemical box

// Agents offered by the three combos of each biological group.
enum class AgentGroup { Bacteria, Viruses, Parasites, Fungi };
const QStringList& AgentList(AgentGroup group);

// Kinds of examination (vizsgalatfajta) and fitness verdicts (alkalmas).
const QStringList& ExaminationKinds();
const QStringList& FitnessVerdicts();
// Charts of the colour-vision test (szem_tabla).
const QStringList& EyeCharts();

} // namespace basedata
