#pragma once
// The printout of a base status: the main page "ALAPSTÁTUSZ" and the
// sections of the employee's history the user ticks in the print panel.
#include "platform/report/document.h"

#include <QObject>

namespace core {
class TPanelPrinterCenter;
}

namespace basedata {

class TFormDolgozo_Alapstatusz;

class TAlapstatuszPrint : public QObject {
    Q_OBJECT
public:
    // The tick boxes of the panel, in their order.
    enum Section {
        Gyogyszer,    // "Felírt gyógyszerek"
        Mutet,        // "Műtétek, betegségek"
        Allergia,     // "Ismert allergiák"
        Spirometria,  // "Spirometriai vizsgálatok"
        Audio,        // "Audiometriai  vizsgálatok"
        Panasz,       // "Panaszok"
        Labor,        // "Labor eredmények"
        Ellatas,      // "Ellátás"
        Csalad,       // "Családi anamnézis"
        Oltas,        // "Kapott oltások"
        Kockazat      // "Kockázati tényezők"
    };

    explicit TAlapstatuszPrint(TFormDolgozo_Alapstatusz& form);

    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;

    // Ticks or unticks the ten history sections ("Kockázati tényezők" stays).
    void SetHistory(bool on);
    // The document for the selected base status with the ticked sections.
    report::Document Prepare();

private:
    TFormDolgozo_Alapstatusz& m_form;
};

} // namespace basedata
