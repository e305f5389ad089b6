#pragma once
#include "basedata/anamnezis.h"

class QTabWidget;

namespace basedata {

// Family history and way of life of the current employee; prints the
// selected row as a declaration ("Nyilatkozat") the employee signs.
class TFormDolgozo_Csalad : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Csalad(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Csalad = ZQueryList;
    QTabWidget* PageControl = nullptr;

    // The family table's rows (apa, anya, teso) and illness columns.
    static const QStringList Relatives;
    static const QStringList Illnesses;
    // The printed names of the illness columns, in their order.
    static const QStringList& IllnessCaptions();
    // The history items a) to g): column and printed caption.
    static const QVector<std::pair<QString, QString>>& HistoryItems();
    // Items of the way-of-life drop-downs by column, in order.
    static const QVector<std::pair<QString, QStringList>>& Choices();

protected:
    bool BeforeReport() override;

private:
    void buildReport();
    report::Element* m_keltLine = nullptr;
};

} // namespace basedata
