// form_gallery OUTDIR: opens every registered form of the client headless, at
// its opening size and with a few rows, and writes one PNG a form and one for
// each panel it opens over itself into OUTDIR (for looking at the forms),
// with the faults the usability test would report. Runs like the tests: with
// the PG* variables of a server whose template database
// zelvo_make_test_template has built.
#include "support/test_database.h"
#include "support/test_font.h"
#include "tour/form_tour.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    // Headless, on a practice's usual screen unless told otherwise; in the
    // designed font or the one ZELVO_TEST_FONT names.
    formtour::useUsualScreen();
    QApplication qapp(argc, argv);
    const QString font = testsupport::useTestFont();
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
    std::printf("Forms drawn with %s\n", qPrintable(font));
    try {
        testsupport::TestDatabase database;
        {
            db::Connection c;
            c.open(database.params());
            formtour::fillSampleRows(c);
        }
        formtour::Tour tour(database.params());
        int written = 0;
        bool saved = true;
        auto save = [&](QWidget* form, const QString& name) {
            const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
            if (!form->grab().save(file)) {
                std::fprintf(stderr, "form_gallery: cannot write %s\n", qPrintable(file));
                saved = false;
            }
            std::printf("%s %dx%d\n", qPrintable(file), form->width(), form->height());
        };
        for (const QString& name : tour.formNames()) {
            QDialog* form = tour.show(name);
            if (!form)
                continue;
            save(form, name);
            for (const QString& fault : formtour::readabilityFaults(form) + formtour::reachFaults(form))
                std::printf("  %s\n", qPrintable(fault));
            // Each panel the form opens over itself, with its own picture.
            const QStringList panels = formtour::panelFaults(form, [&](const QString& panel) {
                save(form, name + QLatin1Char('-') + panel.section(QLatin1Char(' '), 0, 0)
                               + panel.section(QLatin1Char(' '), -1));
            });
            for (const QString& fault : panels)
                std::printf("  %s\n", qPrintable(fault));
            tour.hide(form);
            ++written;
        }
        std::printf("%d forms\n", written);
        if (!saved)
            return 1;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "form_gallery: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
