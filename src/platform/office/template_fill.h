#pragma once
// Fills rows of text into a copy of a template workbook (.xlsx): the sheet
// the workbook marks active receives the rows from a given row on, every
// other part of the template (its first rows, other sheets, styles, column
// formats) stays as it was.
//
//   office::TemplateFill fill;
//   fill.firstRow = 1;                      // 0-based: row 2 of the sheet
//   fill.format = {.fontSize = 8, .align = office::Align::Center, .valign = office::VAlign::Center};
//   office::fillTemplate(templatePath, targetPath, rows, fill);
//
// libxlsxwriter writes new workbooks only, so the template is edited in its
// zip container (libzip) and XML parts (pugixml): cells are written as inline
// strings with one cell format added to the styles part, and the columns
// written get the width of their longest text.
#include "platform/office/workbook.h"

#include <QStringList>
#include <QVector>

namespace office {

// The template is missing, unreadable or not a workbook.
class TemplateError : public Error {
public:
    using Error::Error;
};

struct TemplateFill {
    int firstRow = 1;            // 0-based row of the first line written
    CellFormat format;           // the one format every written cell gets
};

// Writes `rows` (one QStringList per row, columns from A) into a copy of
// `templatePath` at `targetPath`. The copy is made under a temporary name in
// the target's folder and renamed at the end, so a failure leaves no partial
// file (and an existing target untouched). Throws TemplateError for a bad
// template, Error when the target cannot be written.
void fillTemplate(const QString& templatePath, const QString& targetPath, const QVector<QStringList>& rows,
                  const TemplateFill& fill = {});

// The index of the sheet the workbook opens on (its active tab), 0-based.
int activeSheet(const QString& path);

} // namespace office
