/*
 * Declares the start-up window as a set of labels and four progress bars behind the
 * StartupProgress interface. Start-up code can therefore report each stage through the overridden
 * methods without touching the widgets. The window, printer, database and update stages have a bar
 * each.
 */
#pragma once
#include "core/startupprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace core {

// The splash window shown while the client starts.
class TFormLoad : public QWidget, public StartupProgress {
    Q_OBJECT
public:
    explicit TFormLoad(QWidget* parent = nullptr);

    QLabel* Label16; QLabel* Label17;   // database host
    QLabel* Label2;  QLabel* Label3;    // connection result
    QLabel* Label6;  QLabel* Label7;    // printer check
    QLabel* Label8;  QLabel* Label9;    // update check
    QLabel* Label1;  QProgressBar* ProgressBarWindow;
    QLabel* Label4;  QProgressBar* ProgressBarPrint;
    QLabel* Label5;  QProgressBar* ProgressBarDB;
    QLabel* Label10; QProgressBar* ProgressBarUpdate;
    QLabel* Label11;                    // update script being run

    void showDatabaseHost(const QString& host) override;
    void showConnectResult(bool ok) override;
    void showPrinterResult(const QString& text) override;
    void showUpdateCheck(const QString& text) override;
    void StepWindowProgress() override;
    void StepPrintProgress(int count) override;
    void setDatabaseSteps(int maximum) override;
    void stepDatabase() override;
    void setUpdateSteps(int maximum) override;
    void setUpdatePosition(int position) override;
    void showUpdateScript(const QString& name) override;

private:
    // Takes the bar as a parameter, so one helper can serve bars that advance by one as well as by
    // a given amount.
    void step(QProgressBar* bar, int by);
};

} // namespace core
