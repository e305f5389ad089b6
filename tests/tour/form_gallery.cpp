// form_gallery OUTDIR: opens every registered form of the client headless, at
// its opening size and with a few rows, and writes one PNG a form into OUTDIR
// (for looking at the forms). Runs like the tests: with the PG* variables of
// a server whose template database zelvo_make_test_template has built.
#include "support/test_database.h"
#include "tour/form_tour.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTemporaryFile>
#include <cstdio>

int main(int argc, char** argv)
{
    // Headless, on a screen of a practice's usual 1280x1024 unless told otherwise.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/form_gallery_XXXXXX.json"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screens.open()) {
        screens.write(R"({"screens": [{"name": "gallery", "x": 0, "y": 0, "width": 1280, "height": 1024,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication qapp(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: form_gallery OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "form_gallery: cannot make %s\n", argv[1]);
        return 1;
    }
    try {
        testsupport::TestDatabase database;
        {
            db::Connection c;
            c.open(database.params());
            formtour::fillSampleRows(c);
        }
        formtour::Tour tour(database.params());
        int written = 0;
        for (const QString& name : tour.formNames()) {
            QDialog* form = tour.show(name);
            if (!form)
                continue;
            const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
            if (!form->grab().save(file)) {
                std::fprintf(stderr, "form_gallery: cannot write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s %dx%d\n", qPrintable(file), form->width(), form->height());
            if (QWidget* p = form->findChild<QWidget*>(QStringLiteral("PanelClient")); p && qgetenv("GALLERY_DEBUG") == "1")
                std::printf("  DEBUG panel hint %dx%d min %dx%d size %dx%d opening %dx%d max %dx%d\n", p->sizeHint().width(), p->sizeHint().height(),
                            p->minimumSizeHint().width(), p->minimumSizeHint().height(), p->width(), p->height(),
                            qobject_cast<ui::Form*>(form)->openingSize().width(), qobject_cast<ui::Form*>(form)->openingSize().height(),
                            form->maximumWidth(), form->maximumHeight());
            for (const QString& fault : formtour::readabilityFaults(form))
                std::printf("  %s\n", qPrintable(fault));
            tour.hide(form);
            ++written;
        }
        std::printf("%d forms\n", written);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "form_gallery: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
