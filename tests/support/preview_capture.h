#pragma once
// What a print routine hands to the preview, and the text a printer would get:
// the document written to PDF and read back with pdftotext.
#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

// Installs itself as the preview for its lifetime and keeps every document shown.
class RecordingPreview : public report::PreviewInterface {
public:
    RecordingPreview() { report::setPreviewInterface(this); }
    ~RecordingPreview() override { report::setPreviewInterface(nullptr); }
    RecordingPreview(const RecordingPreview&) = delete;
    RecordingPreview& operator=(const RecordingPreview&) = delete;
    void show(std::shared_ptr<const report::Document> document) override { shown.push_back(document); }
    int showModal(std::shared_ptr<const report::Document> document) override
    {
        shown.push_back(document);
        return 0;
    }
    std::vector<std::shared_ptr<const report::Document>> shown;
};

// The text pdftotext reads from the document written to PDF (with -layout
// unless told otherwise); empty when the PDF could not be written.
inline QString pdfText(const report::Document& doc, bool layout = true)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    if (!doc.writePdf(pdf))
        return {};
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), args);
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The same text split at the form feeds pdftotext puts between pages.
inline QStringList pdfPages(const report::Document& doc)
{
    QStringList pages = pdfText(doc).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testsupport
