/*
 * Runs an administrator's typed SQL against the database, lists its rows, deletes listed rows on
 * request, runs script files and empties the data tables. A typed text passes through
 * TypedStatement and DescribeStatement, and the StatementShape that comes back chooses the path: a
 * wrapped, paged listing or a single direct run. SpeedButton1Click keeps the listed statement and
 * its shape in m_statement and m_shape, which SpeedButton2Click needs to build its DELETE, so both
 * are cleared before each new run. Deleting, emptying and running a script each open their own
 * transaction and roll it back on an exception.
 */
#include "administration/console.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/rowcopy.h"
#include "core/schema.h"
#include "platform/db/pgvalue.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace administration {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
const QString ScriptCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");

// The server parses and checks the text but does not run it. The empty name is the connection's
// unnamed statement, which the next call replaces, so anything to be learned of one text must be
// asked before another is prepared.
db::pg::Result prepareUnnamed(PGconn* pg, const QString& text)
{
    return db::pg::Result(PQprepare(pg, "", text.toUtf8().constData(), 0, nullptr));
}

QString quoted(const QString& name) { return db::Connection::quoteIdentifier(name); }

// The typed text keeps lines of its own between the brackets: were the closing bracket on its last
// line, a text such as "select 1 -- note" would swallow it in the comment. The alias stands there
// because PostgreSQL may refuse a subquery in FROM without one.
QStringList wrappedLines(const QString& statement)
{
    QStringList lines{QStringLiteral("select *"), QStringLiteral("from (")};
    lines += statement.split(QLatin1Char('\n'));
    lines << QStringLiteral(") teszt_eredmeny");
    return lines;
}

} // namespace

// RESTART IDENTITY sets the tables' own sequences back to their start. An entry without CASCADE is
// refused by the server when a table outside that one statement refers to it by foreign key, so a
// new reference to one of these tables can make the whole emptying fail.
const QStringList& EmptyingList()
{
    static const QStringList list{
        QStringLiteral("tulajdonos RESTART IDENTITY"),
        QStringLiteral("naptar RESTART IDENTITY"),
        QStringLiteral("verzio RESTART IDENTITY"),
        QStringLiteral("naplo_forgalmi RESTART IDENTITY"),
        QStringLiteral("naplo_oltas RESTART IDENTITY"),
        QStringLiteral("naplo_statisztika RESTART IDENTITY"),
        QStringLiteral("zelvo_user RESTART IDENTITY CASCADE"),
        QStringLiteral("partner RESTART IDENTITY CASCADE"),
    };
    return list;
}

// Each entry is a statement of its own, for example "truncate table naptar RESTART IDENTITY". An
// exception stops the loop with the earlier tables already emptied in the transaction, so the
// caller has to roll back, as SpeedButton3Click does.
void EmptyDatabase(db::Connection& connection)
{
    for (const QString& entry : EmptyingList())
        connection.exec(QStringLiteral("truncate table ") + entry);
}

// White space and semicolons may alternate at the end, so the loop repeats until a round removes
// nothing. "select 1; ;" loses one semicolon in the first round, the space and the other semicolon
// in the second, and the third finds "select 1" unchanged. The semicolons must go because the text
// may be set between brackets by wrappedLines. A text of semicolons alone becomes empty; leading
// white space stays.
QString TypedStatement(const QString& memoText)
{
    QString s = memoText;
    for (;;) {
        const int before = s.size();
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        while (s.endsWith(QLatin1Char(';')))
            s.chop(1);
        if (s.size() == before)
            return s;
    }
}

// Works in three steps: prepare and describe the text as typed, look up the primary key of the
// table behind its columns, then prepare the wrapped form to see whether it can be paged. The last
// step may fail as a normal answer, and in PostgreSQL a failed prepare spoils an open transaction,
// so call this with none open.
StatementShape DescribeStatement(db::Connection& connection, const QString& statement)
{
    PGconn* pg = connection.handle();
    if (!pg)
        throw db::Error(QStringLiteral("Nincs adatbázis-kapcsolat."));
    StatementShape shape;
    {
        // One statement only: the server refuses several in a prepared text.
        const db::pg::Result prepared = prepareUnnamed(pg, statement);
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            throw db::pg::errorFrom(prepared.get(), pg);
    }
    // Must come before the wrapped text is prepared below, since that replaces the unnamed
    // statement this call describes.
    const db::pg::Result described(PQdescribePrepared(pg, ""));
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        throw db::pg::errorFrom(described.get(), pg);
    // A command without a result, such as a plain UPDATE, has no fields. It leaves with pageable
    // still false, and SpeedButton1Click then runs it directly.
    const int fields = PQnfields(described.get());
    shape.returnsRows = fields > 0;
    if (!shape.returnsRows)
        return shape;

    // Only the columns of the result are looked at. A computed column has no table and is passed
    // over, so "select partner_kod, now() from partner" still counts as one table, while columns
    // from two tables rule the deletion out.
    Oid table = InvalidOid;
    bool oneTable = true;
    for (int i = 0; i < fields; ++i) {
        const Oid t = PQftable(described.get(), i);
        if (t == InvalidOid)
            continue;
        if (table == InvalidOid)
            table = t;
        else if (t != table)
            oneTable = false;
    }
    if (oneTable && table != InvalidOid) {
        // indkey counts from 0, so indkey[0] is the first key column, and indnatts = 1 leaves out
        // composite keys. The column order of this select matters: the values are read below by
        // position, 0 to 4.
        const db::pg::Result key = db::pg::exec(
            pg,
            QStringLiteral("select n.nspname, c.relname, a.attname, a.attnum, format_type(a.atttypid, a.atttypmod) "
                           "from pg_index i "
                           "join pg_class c on c.oid = i.indrelid join pg_namespace n on n.oid = c.relnamespace "
                           "join pg_attribute a on a.attrelid = i.indrelid and a.attnum = i.indkey[0] "
                           "where i.indrelid = $1 and i.indisprimary and i.indnatts = 1"),
            {qint64(table)});
        // A table has at most one primary key, so the answer is one row or none. With none,
        // shape.table stays empty and SpeedButton2Click refuses to delete.
        if (PQntuples(key.get()) == 1) {
            const int attnum = QByteArray(PQgetvalue(key.get(), 0, 3)).toInt();
            for (int i = 0; i < fields; ++i) {
                // Both table and column number must match, which finds the key even when it is
                // renamed: "select partner_kod as k from partner" with partner_kod as the key
                // gives keyColumn "partner_kod" and resultKey "k". The key fields are filled
                // together here, so a non-empty table means the others are set too.
                if (PQftable(described.get(), i) == table && PQftablecol(described.get(), i) == attnum) {
                    shape.table = quoted(QString::fromUtf8(PQgetvalue(key.get(), 0, 0))) + QLatin1Char('.')
                        + quoted(QString::fromUtf8(PQgetvalue(key.get(), 0, 1)));
                    shape.keyColumn = quoted(QString::fromUtf8(PQgetvalue(key.get(), 0, 2)));
                    shape.resultKey = quoted(QString::fromUtf8(PQfname(described.get(), i)));
                    shape.resultKeyIndex = i;
                    shape.tableName = QString::fromUtf8(PQgetvalue(key.get(), 0, 1));
                    shape.keyType = QString::fromUtf8(PQgetvalue(key.get(), 0, 4));
                    break;
                }
            }
        }
    }
    // A statement that writes (INSERT ... RETURNING, a WITH that deletes) or
    // a utility statement (EXPLAIN, SHOW) cannot stand in FROM: it runs once.
    const db::pg::Result wrapped = prepareUnnamed(pg, wrappedLines(statement).join(QLatin1Char('\n')));
    // A refusal here is not raised as an error; it only means that the statement cannot be listed
    // as a subquery.
    shape.pageable = PQresultStatus(wrapped.get()) == PGRES_COMMAND_OK;
    return shape;
}

// --- the form ----------------------------------------------------------------

const QStringList& TFormAdmin_Teszt::Presets()
{
    static const QStringList presets{
        QStringLiteral("select datname from pg_database"),
        QStringLiteral("SELECT tablename FROM pg_tables where (tablename not like 'pg_%') and (tablename not like "
                       "'sql_%') order by tablename"),
    };
    return presets;
}

// Builds the widgets first, then hands the query and data source to the list through SetUpList,
// and connects the signals last.
TFormAdmin_Teszt::TFormAdmin_Teszt(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQuery(&app.dm()->ZConnection)
{
    setObjectName(QStringLiteral("FormAdmin_Teszt"));
    setWindowTitle(QStringLiteral("Teszt labor"));
    ZQuery.setObjectName(QStringLiteral("ZQuery"));
    ZQuery.readOnly = true;

    // The script list and the statement memo side by side, the commands under them.
    QWidget* top = makePanel(PanelClient, "PanelTeszt");
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* lists = new QHBoxLayout;
    FileListBox1 = new QListWidget(top);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMinimumSize(220, 150);
    Memo1 = new QPlainTextEdit(top);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(420, 150);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    lists->addWidget(FileListBox1, 1);
    lists->addWidget(Memo1, 2);
    column->addLayout(lists);

    auto* commands = new QHBoxLayout;
    SpeedButton2 = makeButton(top, "SpeedButton2", QStringLiteral("Tábla ürítése"), QStringLiteral("Tábla ürítése"));
    SpeedButton3 = makeButton(top, "SpeedButton3", QStringLiteral("Minden tábla törlése"), QStringLiteral("Tábla ürítése"));
    QFont bold = SpeedButton3->font();
    bold.setBold(true);
    SpeedButton3->setFont(bold);
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(Presets());
    // Filling an empty combo box selects its first item, so the selection is taken away after
    // addItems, not before.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(260);
    // Keeps a long preset text from widening the whole window.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SpeedButton1 = makeButton(top, "SpeedButton1", QStringLiteral("Futtatás <F9>"), QStringLiteral("Futtatás <F9>"));
    LabelStatus = makeLabel(top, "LabelStatus", QString());
    LabelStatus->setMinimumWidth(140);
    commands->addWidget(SpeedButton2);
    commands->addWidget(SpeedButton3);
    commands->addWidget(ComboBox1, 1);
    commands->addWidget(SpeedButton1);
    commands->addWidget(LabelStatus);
    column->addLayout(commands);
    m_column->insertWidget(0, top);

    // Of the navigation panel only the cancel button shows.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButtonInsert), static_cast<QWidget*>(SpeedButtonPost),
                       static_cast<QWidget*>(SpeedButtonDelete), static_cast<QWidget*>(SpeedButtonPrint)})
        w->hide();
    SpeedButtonCancel->setText(QStringLiteral("Mégsem <Esc>"));
    Label_maxlines->setText(QStringLiteral("0"));

    // The list only shows what the typed statement returns: no editing, no stamps and no default
    // values for new rows.
    core::RecordList::Config config;
    config.query = &ZQuery;
    config.source = &DataSource1;
    config.editable = false;
    config.stamped = false;
    config.findOnDigits = false;
    config.defaultEmployee = config.defaultEmployerAndSite = config.defaultBooleansFalse = false;
    config.defaultDatumKelt = false;
    SetUpList(config);
    // A typed statement has no parameters to fill before the list opens.
    List.setParams = [] {};

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton3Click(); }); });
    // The activated signal comes only from the user's choice, not from setCurrentIndex, and also
    // when the same preset is chosen again, so a changed memo can be set back to it.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { ComboBox1Change(i); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { core::Guarded([this, item] { FileListBox1DblClick(item); }); });
}

// ZQuery and DataSource1 are members and are destroyed before the base class deletes its child
// widgets. The grid therefore lets go of the data source first, or it would outlive what it points
// to.
TFormAdmin_Teszt::~TFormAdmin_Teszt()
{
    DBGrid->setDataSource(nullptr);
}

// ExePath is joined without a separator, so it has to end with one.
QString TFormAdmin_Teszt::ScriptFolder() const
{
    return app().settings.ExePath + QStringLiteral("SQLUpdate/");
}

// The items are bare file names; RunUpdateScript puts the folder in front again. A missing folder
// gives an empty list.
void TFormAdmin_Teszt::fillFileList()
{
    FileListBox1->clear();
    const QDir dir(ScriptFolder());
    FileListBox1->addItems(dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void TFormAdmin_Teszt::FormShow()
{
    ApplyColors();
    List.SetPage(1);
    if (Label_limit)
        Label_limit->setText(QString::number(List.Limit()));
    List.ShowLimitState();
    // Only the memo is emptied. m_statement and m_shape still belong to the listed result, so its
    // rows can be deleted after the window is shown again.
    Memo1->clear();
    fillFileList();
    // The last listed result is read again; a statement that ran once is not.
    if (!ZQuery.sql().isEmpty())
        List.OpenList();
}

void TFormAdmin_Teszt::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 2921}});
}

// F9 counts only without modifier keys and takes the same path as the run button; other keys go on
// to the base form.
bool TFormAdmin_Teszt::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        core::Guarded([this] { SpeedButton1Click(); });
        return true;
    }
    return TFormSablon02::onKeyDown(event);
}

void TFormAdmin_Teszt::ComboBox1Change(int index)
{
    if (index < 0 || index >= Presets().size())
        return;
    Memo1->setPlainText(Presets().at(index));
}

void TFormAdmin_Teszt::SpeedButton1Click()
{
    const QString text = Memo1->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    if (ZQuery.isEditing())
        return;
    // The previous result goes first, whatever becomes of this statement.
    ZQuery.close();
    // Cleared before the new statement is described: if the server refuses it, SpeedButton2Click
    // finds no statement and cannot delete by the key of an earlier result.
    ZQuery.sql().clear();
    m_statement.clear();
    m_shape = {};
    LabelStatus->clear();

    const QString statement = TypedStatement(text);
    db::Connection& conn = dm().ZConnection;
    ui::WaitCursor wait;
    const StatementShape shape = DescribeStatement(conn, statement);
    if (shape.returnsRows && shape.pageable) {
        // Paged and counted as a subquery, like every list of the program.
        ZQuery.sql() = wrappedLines(statement);
        // The query holds the wrapped text, while m_statement keeps the statement without the
        // wrapping.
        m_statement = statement;
        m_shape = shape;
        List.OpenList();
        return;
    }
    // Runs exactly once; nothing of it is run again for a count or a page.
    const db::pg::Result result = db::pg::exec(conn.handle(), statement, {});
    core::ForgetTableColumns();   // the statement may have changed a table
    QString status = QString::fromUtf8(PQcmdStatus(result.get()));
    // Some commands return rows but report no count. EXPLAIN with four lines reports "EXPLAIN" and
    // is shown as "EXPLAIN 4", while "INSERT 0 1" already holds a space and stays as it is.
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && !status.contains(QLatin1Char(' ')))
        status += QLatin1Char(' ') + QString::number(PQntuples(result.get()));
    LabelStatus->setText(status);
}

// Deletes by primary key, not by running the typed statement's condition again, so rows that came
// to match after the listing are not touched. It needs an open result and the single-column key
// found by DescribeStatement.
void TFormAdmin_Teszt::SpeedButton2Click()
{
    if (!ZQuery.isActive() || m_statement.isEmpty() || ZQuery.isEditing())
        return;
    if (m_shape.table.isEmpty() || m_shape.resultKeyIndex < 0) {
        ui::Dialogs::message(QStringLiteral("A lista sorai nem törölhetők: az eredmény nem egyetlen tábla sorait "
                                            "mutatja a tábla kulcsával együtt!"),
                             WarningCaption);
        return;
    }
    // The keys of the rows loaded into the result: with the row limit on,
    // the page on screen; rows of other pages stay.
    QStringList keys;
    for (int row = 0; row < ZQuery.recordCount(); ++row) {
        // Read by position, since the key may carry another name in the result.
        const QVariant key = ZQuery.valueAt(row, m_shape.resultKeyIndex);
        // The key can be null where an outer join found no row; there is nothing to delete for it.
        if (key.isNull())
            continue;
        // Dates are written as ISO text, which the server reads the same way whatever its date
        // style.
        QString text = key.typeId() == QMetaType::QDate ? key.toDate().toString(Qt::ISODate) : key.toString();
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // put before a quote would be doubled as well. The value a"b becomes a\"b, and the quotes
        // added around it below keep commas and braces inside one array element.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        keys << QLatin1Char('"') + text + QLatin1Char('"');
    }
    if (keys.isEmpty())
        return;
    if (ui::Dialogs::messageBox(QStringLiteral("A listába betöltött %1 sor törlődik a(z) %2 táblából.\n"
                                               "Végrehajtható a törlés?")
                                    .arg(keys.size())
                                    .arg(m_shape.tableName),
                                WarningCaption, ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    db::Connection& conn = dm().ZConnection;
    int deleted = 0;
    {
        ui::WaitCursor wait;
        conn.startTransaction();
        try {
            // Keys 3 and 7 of an integer column travel as the one parameter {"3","7"}, read as
            // text[] and cast to integer[], so the comparison is made in the key's own type.
            deleted = conn.exec(QStringLiteral("delete from %1 where %2 = any($1::text[]::%3[])")
                                    .arg(m_shape.table, m_shape.keyColumn, m_shape.keyType),
                                {QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}')});
            conn.commit();
        } catch (...) {
            conn.rollback();
            throw;
        }
    }
    // This is the server's count. It can be lower than the number in the question, for example
    // when a join listed the same key twice.
    LabelStatus->setText(QStringLiteral("DELETE ") + QString::number(deleted));
    List.RefreshList(true);
}

// After the question, resets the user's row and empties the tables in one transaction, so that
// either both take effect or neither does. The result is closed first, which also leaves
// SpeedButton2Click nothing to work on.
void TFormAdmin_Teszt::SpeedButton3Click()
{
    if (ui::Dialogs::messageBox(QStringLiteral("Végrehajtható a törlés?"), WarningCaption,
                                ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    ZQuery.close();
    core::TDM& d = dm();
    db::Connection& conn = d.ZConnection;
    db::DataSet* user = List.UserRow();
    {
        ui::WaitCursor wait;
        conn.startTransaction();
        try {
            // The user's employer and site are stored first, while the row is
            // still there; the emptying then takes the row with it.
            if (user) {
                user->edit();
                user->fieldByName(QStringLiteral("partner_kod")).setValue(0);
                user->fieldByName(QStringLiteral("telephely_kod")).setValue(0);
                user->post();
            }
            EmptyDatabase(conn);
            conn.commit();
        } catch (...) {
            // The order matters: roll back, drop an edit that was not posted, then read the user's
            // row again. If post had succeeded, the row in memory would otherwise keep the zeros
            // that the rollback took out of the database.
            conn.rollback();
            if (user && user->isEditing())
                user->cancel();
            // The user's row as the database still holds it.
            d.ZQueryUser.close();
            core::LocateLoggedInUser(app());
            throw;
        }
    }
    // The employer and site shown in the main window no longer exist after the commit.
    if (core::TFormFomenu* main = app().FormFomenu) {
        main->PanelPartner->clear();
        main->PanelTelephely->clear();
    }
    LabelStatus->setText(QStringLiteral("TRUNCATE TABLE"));
}

void TFormAdmin_Teszt::FileListBox1DblClick(QListWidgetItem* item)
{
    if (item)
        RunUpdateScript(item->text());
}

// Reports its failures in a message and returns false instead of throwing. False also means that
// the user said no, in which case the memo is left as it was.
bool TFormAdmin_Teszt::RunUpdateScript(const QString& fileName)
{
    if (ui::Dialogs::messageBox(QStringLiteral("Biztos futtatja az adott update scriptet?"), ScriptCaption,
                                ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return false;
    Memo1->clear();
    const QString failed = QStringLiteral("Az update script nem lett végrehajtva!");
    // Read as the start-up reads its update scripts: UTF-8 or Windows-1250.
    QString error;
    const std::optional<QString> script = core::ReadSqlScript(QDir(ScriptFolder()).filePath(fileName), &error);
    if (!script) {
        ui::Dialogs::message(failed + QStringLiteral("\n\n") + error);
        return false;
    }
    const QString& text = *script;
    db::Connection& conn = dm().ZConnection;
    try {
        // Lives inside the try block, so the wait cursor is gone before the catch block shows its
        // message.
        ui::WaitCursor wait;
        conn.startTransaction();
        conn.executeScript(text);
        conn.commit();
        // The script may have changed tables, so remembered column lists are dropped once the
        // commit has succeeded.
        core::ForgetTableColumns();
    } catch (const std::exception& e) {
        conn.rollback();
        // A database error carries its own message as a QString; other exceptions offer only the
        // bytes of what(), read in the local encoding.
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        ui::Dialogs::message(failed + QStringLiteral("\n\n")
                             + (dbError ? dbError->message() : QString::fromLocal8Bit(e.what())));
        return false;
    }
    ui::Dialogs::message(QStringLiteral("Az update script lefutott!"));
    return true;
}

} // namespace administration
