#pragma once
#include "core/dbselectdata.h"
#include "core/sablon.h"
#include "platform/db/query.h"

#include <QDate>

class QCalendarWidget;

namespace ui {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbMemo;
}

namespace basedata {

// "Határidőnapló": the logged-in user's own diary. The list holds the
// entries of the day chosen on the month calendar; the days of the shown
// month that hold entries are drawn in bold. An opener may prefill a new
// entry (PrefillMode with its date, subject and remark): the form then
// opens on that day with the new entry already filled in.
class TFormNaptar : public core::TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(bool PrefillMode MEMBER PrefillMode)
    Q_PROPERTY(QDate PrefillDate MEMBER PrefillDate)
    Q_PROPERTY(QString PrefillSubject MEMBER PrefillSubject)
    Q_PROPERTY(QString PrefillRemark MEMBER PrefillRemark)
public:
    explicit TFormNaptar(core::App& app, QWidget* parent = nullptr);

    static const QStringList Kinds;

    bool PrefillMode = false;
    QDate PrefillDate;
    QString PrefillSubject;
    QString PrefillRemark;

    db::Query ZQueryNaptar;
    db::DataSource DataSourceNaptar{&ZQueryNaptar};
    db::Query ZQueryNaptar_Day;
    db::Query ZQueryPartner;
    db::DataSource DataSourcePartner{&ZQueryPartner};
    core::TDBSelectData DBSelectData1;

    ui::DbEdit* DBEditTargy = nullptr;
    ui::DbComboBox* DBComboBoxTipus = nullptr;
    ui::DbComboBox* DBComboBoxOra = nullptr;
    ui::DbComboBox* DBComboBoxPerc = nullptr;
    ui::DbEdit* DBEditPartner = nullptr;
    QToolButton* SpeedButton1 = nullptr;      // the employer picker
    ui::DbCheckBox* DBCheckBoxJelzes = nullptr;
    ui::DbMemo* DBMemoMegjegyzes = nullptr;
    QCalendarWidget* MonthCalendar = nullptr;

    // Bold days of the calendar's shown month (bit d-1: day d).
    quint32 BoldMask() const { return m_boldMask; }

    void FormShow() override;
    void FormClose() override;
    void MonthBoldInfo();
    void MonthCalendarClick(const QDate& date);
    void SpeedButton1Click();
    void SpeedButtonHelpClick() override;

protected:
    void SetListParams() override;
    void AfterPostRecord(bool inserted) override;
    void PrintKey() override {}   // the diary prints nothing

private:
    void InsertDefaults();
    void ReopenDay();
    // The day list shows the calendar's date (unless a row being edited keeps it).
    void FollowCalendar();
    QDate m_listedDay;        // the date the day list was opened for
    QDate m_firstShown;       // the month shown at opening
    QDate m_lastEvaluated;    // the month whose bold days were computed last
    quint32 m_boldMask = 0;
};

void registerDiaryForms(core::App& app);

} // namespace basedata
