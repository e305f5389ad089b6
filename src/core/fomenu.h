#pragma once
#include "core/quicksearch.h"
#include "platform/db/query.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <memory>

class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace report {
class PreviewInterface;
}
namespace ui {
class Action;
class DbGrid;
}

namespace core {

class App;
class TFormConnect;
class TFormServerDown;
class TFormAbout;
class TFormReadMe;
class TQRMDIPreviewInterface;

// The main window: every top-level form opens from its actions; the status
// bar shows the current employer, site and user; a quick employee search, the
// user's diary on a calendar and the database heartbeat. Its first showing
// is the login; closing it is the client's shutdown.
class TFormFomenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormFomenu(App& app, QWidget* parent = nullptr);
    ~TFormFomenu() override;

    // --- actions (ActionManager1)
    ui::Action *ActionTulajdonos, *ActionPartner, *ActionCsere, *ActionClose, *ActionDolgozo,
        *ActionPaciensek, *ActionDolgozo_Lekerdezes, *ActionBNO, *ActionJogszabaly, *ActionUtca,
        *ActionRendelok, *ActionVegyi, *ActionEVEAlap, *ActionKockazat, *ActionBiologia, *ActionBIOMinta,
        *ActionPszMinta, *ActionPszVizsg, *ActionVegyi_Elemzes, *ActionVegyi_Minta, *ActionStatisztika,
        *ActionNaplo, *ActionOltas, *ActionVizsgalatok, *ActionSzerzodes, *ActionEUNyilatkozat,
        *ActionLetszam, *ActionEgyeb_Kerdoivek, *ActionNaptar, *ActionFelhasznalo, *ActionOptions,
        *ActionUsers, *ActionAdmin_Backup, *ActionAdmin_SingleImport, *ActionAdmin_Teszt,
        *ActionAdmin_Convert, *ActionConnect, *ActionUpdate, *ActionHelp, *ActionAbout;
    // Commands without an action of their own.
    ui::Action *ActionVegyiExport, *ActionVegyiImport, *ActionKerdoivHagyomanyos, *ActionKerdoivPdf,
        *ActionMedikora, *ActionExcelExport, *ActionExcelImport, *ActionBaleset;
    QList<ui::Action*> actions() const { return m_actions; }
    ui::Action* action(const QString& objectName) const;

    QTabWidget* PageControl;
    QToolBar* SystemToolBar;
    // Status bar.
    QLabel *PanelPartner, *PanelTelephely, *PanelUser, *PanelMsg;
    QToolButton* ImageVerzio;   // a newer version is announced
    QToolButton* Image1;        // e-mail
    // News of a new version.
    QFrame* Panel2;
    QPlainTextEdit* MemoInfo;
    // Quick find.
    QLineEdit* EditFind;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QFrame* PanelOption;
    QRadioButton *RadioButton1, *RadioButton2;
    ui::DbGrid* DBGridFind;
    // Calendar.
    QFrame* PanelNaptar;
    QCalendarWidget* MonthCalendar;
    QVector<QLabel*> HourSlots;   // PanelT7 .. PanelT18
    QFrame* PanelEvent;
    ui::DbGrid* DBGridNaptar;
    QWidget* ImageBG;
    QTimer *TimerServerDown, *TimerAbout, *TimerReadMe;

    // The quick search's list, the main window's own employer and site rows
    // (for the jump) and the diary of the selected day.
    EmployeeQuickSearch QuickSearch;
    db::Query ZQueryPartner;
    db::Query ZQueryTelephely;
    db::Query ZQueryNaptar;
    db::Query ZQueryNaptar_Day;
    db::DataSource DataSourceFind;
    db::DataSource DataSourceNaptar;

    TFormConnect* FormConnect() const { return m_connect.get(); }
    TFormServerDown* FormServerDown() const { return m_serverDown.get(); }

    // --- handlers
    // First showing: default administrator, login, owner check, calendar.
    void FormShow();
    // The shutdown steps of the close handler: backup question, settings
    // file, the user's login flag, the connection.
    void FormClose();
    // F1..F6 by tool page, F9 next page; true when the key was one of them.
    bool FormKeyDown(int key);
    void ShowCurrentPartner();
    // The plain names of an employer and its site in PanelPartner and
    // PanelTelephely (the jumps to one employee show whom the user works for).
    void showPartnerNames(const QVariant& partnerKod, const QVariant& telephelyKod);
    // Switches every rights-controlled action off (before a login attempt).
    void DisableRightsActions();
    // Rights of the logged-in user's row (data module ZQueryUser) and the
    // forms registered so far decide which actions are enabled.
    void ApplyRights();
    // Guards: P (the user has an employer and site) and E (an employer
    // exists). Each shows its message and gives false when it refuses.
    bool GuardPartnerSet();
    bool GuardPartnerExists();
    // The patients pseudo-employer and its site, made once.
    void EnsurePatientPartner();
    // Quick find.
    void EditFindChange();
    void DBGridFindDblClick();
    // Calendar.
    void RefreshNaptar();           // diary list of the selected day
    void MonthBoldInfo();           // bold days of the shown month
    quint32 BoldMask() const { return m_boldMask; }
    void FillHourSlots();
    QString HourSlotText(int hour) const;
    void MonthCalendarClick(const QDate& date);
    void HourSlotClick(int hour);
    // Heartbeat and the windows of the timers.
    void TimerServerDownTimer();
    void TimerAboutTimer();
    void TimerReadMeTimer();
    // The windows of the first showing, due ones in their order.
    void RunFirstShowWindows(bool readMe, bool about);
    // The update check found another version: show the icon and its news.
    void ShowNewVersion(const QString& info);
    // Asks the update server for its version (core/update.h); true when it differs.
    bool CheckForUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::Action* makeAction(ui::Action*& member, const char* name, const QString& caption,
                           const QString& target, std::function<void()> handler = {});
    void buildActions();
    void buildMenus();
    void buildToolPages();
    void buildStatusBar();
    void buildCentral();
    void updateActionStates();
    void openForm(const QString& name, const QVariantMap& properties = {});
    void openGuarded(const QString& name, bool partnerSet, bool partnerExists);
    void ActionDolgozoExecute();
    void ActionPaciensekExecute();
    void ActionNaptarExecute();
    void ActionFelhasznaloExecute();
    void ActionConnectExecute();
    void ActionCloseExecute();
    void ActionAboutExecute();
    bool userRowOk();
    void applyCalendarVisibility();
    qint64 userKod();

    App& m_app;
    QList<ui::Action*> m_actions;
    QHash<ui::Action*, QString> m_targets;     // action -> registered form it opens
    QHash<ui::Action*, bool> m_rightAllowed;   // rights-controlled actions
    QSet<ui::Action*> m_neverEnabled;          // present in the menu, not in use
    std::unique_ptr<TFormConnect> m_connect;
    std::unique_ptr<TFormServerDown> m_serverDown;
    std::unique_ptr<TFormAbout> m_about;
    std::unique_ptr<TFormReadMe> m_readMe;
    std::unique_ptr<TQRMDIPreviewInterface> m_preview;
    report::PreviewInterface* m_previousPreview = nullptr;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_started = false;       // the about timer has fired
    bool m_inHeartbeat = false;
    bool m_serverDownShowing = false;
    quint32 m_boldMask = 0;
    QDate m_firstShown, m_lastEvaluated;
};

} // namespace core
