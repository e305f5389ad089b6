#pragma once
// What a print routine hands to the preview, kept for the test, and the text
// of a prepared document as pdftotext reads it from the PDF.
#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

class RecordingPreview : public report::PreviewInterface {
public:
    RecordingPreview() { report::setPreviewInterface(this); }
    ~RecordingPreview() override { report::setPreviewInterface(nullptr); }
    void show(std::shared_ptr<const report::Document> document) override { shown.push_back(document); }
    int showModal(std::shared_ptr<const report::Document> document) override
    {
        shown.push_back(document);
        return 0;
    }
    std::vector<std::shared_ptr<const report::Document>> shown;
};

// The whole text of the document (pdftotext -layout; pages end in a form feed).
inline QString pdfText(const report::Document& doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    if (!doc.writePdf(pdf))
        return {};
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The text of each page.
inline QStringList pdfPages(const report::Document& doc)
{
    QStringList pages = pdfText(doc).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testsupport
