#pragma once
#include "platform/report/report.h"

namespace basedata {

// The first-aid course certificate ("OKLEVÉL"): one A4 portrait page in a
// green border with the title, a first-aid emblem drawn in code, the
// employee's name, the organiser, the course and its hours, the place and
// date and the doctor's signature. The course form and the employee
// printouts print it; each fills the lines from its own rows.
class TFirstAidCertificate {
public:
    struct Lines {
        QString nev;          // the employee's name
        QString organiser;    // OrganiserLine(the current employer's name)
        QString hours;        // HoursLine(ido)
        QString kelt;         // place and date of issue
        QString alairas;      // the signing doctor (the logged-in user's alairas_nev)
    };

    // Builds the page into `report` (which must have no bands yet); the
    // report prints one certificate (it has no dataset of its own).
    explicit TFirstAidCertificate(report::Report& report);

    void Fill(const Lines& lines);

    // "a(z) <employer> megbízásából szervezett"
    static QString OrganiserLine(const QString& employer);
    // "<ido> órás alapfokú elméleti és gyakorlati" (empty hours keep the blank)
    static QString HoursLine(const QString& ido);

private:
    report::Element* m_nev = nullptr;
    report::Element* m_organiser = nullptr;
    report::Element* m_hours = nullptr;
    report::Element* m_kelt = nullptr;
    report::Element* m_alairas = nullptr;
};

} // namespace basedata
