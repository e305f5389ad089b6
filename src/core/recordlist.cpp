#include "core/recordlist.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/printing.h"
#include "core/sqlpaging.h"
#include "core/texthelpers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/wait_cursor.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace core {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
const QString GuardCaption = QStringLiteral("Figyelmeztetés a felhasználónak!");
const QString DetailDeleteMessage = QStringLiteral("A törlés nem hajtható végre!");

void errorBox(const QString& text)
{
    ui::Dialogs::messageBox(text, QGuiApplication::applicationDisplayName(), ui::Dialogs::Buttons::Ok,
                            ui::Dialogs::Icon::Error);
}

QString errorText(const std::exception& e)
{
    if (const auto* dbe = dynamic_cast<const db::Error*>(&e))
        return dbe->message();
    return QString::fromUtf8(e.what());
}

// The hourglass while a list is read; back to the default however it ends.
} // namespace

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        errorBox(errorText(e));
    }
}

RecordList::RecordList(App& app, QObject* parent) : QObject(parent), m_app(app) {}

RecordList::~RecordList()
{
    // The query may outlive the form (a data-module query): leave it no handler of ours.
    if (m_query) {
        m_query->beforeOpen = m_query->afterOpen = m_query->beforePost = nullptr;
        m_query->afterInsert = m_query->afterEdit = m_query->afterPost = m_query->afterCancel = nullptr;
    }
    if (m_grid)
        m_grid->onKeyPress = nullptr;
    // Leave no filter behind on widgets that may outlive the list.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_findEdit)
        m_findEdit->removeEventFilter(this);
}

TDM& RecordList::dm() const { return *m_app.dm(); }

QString RecordList::keyField() const
{
    if (!config.keyField.isEmpty() || !m_query)
        return config.keyField;
    return m_query->keyField;
}

int RecordList::Limit() const { return sqlpaging::EffectiveLimit(m_app.settings.LimitNum); }

void RecordList::SetPage(int page)
{
    m_page = qMax(1, page);
    if (paging.pageNo)
        paging.pageNo->setText(QString::number(m_page));
}

db::DataSet* RecordList::UserRow() const
{
    db::DataSet& users = dm().ZQueryUser;
    return users.isActive() && !users.isEmpty() ? &users : nullptr;
}

namespace {

// A list statement without its page's limit line, for telling whether two pages belong to one list.
QStringList withoutLimit(QStringList sql)
{
    for (QString& line : sql)
        if (line.startsWith(QLatin1String("  LIMIT")))
            line.clear();
    return sql;
}

// How a paged list reads a deep page, so that the last page costs about what
// the first does: by key from the page shown before it (the rows after its
// last row, before its first row, or from its first row on, through an index
// on the order columns), or from the list's end when fewer rows lie behind
// the page than before it (the order turned round with LIMIT, the rows put
// back in the list's order). Whatever the server returns is checked against
// the row count counted afresh; a page that does not fit (a NULL in the sort
// column the key bound cannot see, rows added or removed meanwhile) is read
// again with OFFSET. Only RecordList::ReopenAtSameKey's opens read this way;
// every other open, and page 1, read with OFFSET as before.
class PageReader : public QObject {
public:
    static constexpr const char* Name = "zelvo_page_reader";

    static PageReader& of(QObject* list)
    {
        auto* reader = static_cast<PageReader*>(
            list->findChild<QObject*>(QLatin1String(Name), Qt::FindDirectChildrenOnly));
        return reader ? *reader : *new PageReader(list);
    }

    enum class Read { Offset, ByKey, FromEnd };

    bool direct = false;   // the open under way may read by key or from the end
    bool retry = false;    // the page read that way did not fit: the next open reads it with OFFSET
    bool counted = false;  // the open's rows were counted afresh by check()

    // First in beforeOpen: puts back the list's own statement where an open
    // that failed left the page's rewrite behind.
    void restore(db::Query& q)
    {
        if (!m_pagedSql.isEmpty() && q.sql() == m_pagedSql)
            q.sql() = m_baseSql;
        m_pagedSql.clear();
        m_read = Read::Offset;
        counted = false;
    }

    // In beforeOpen, once the statement has its order and OFFSET limit line:
    // rewrites it for reading the page directly when it can.
    void plan(db::Query& q, int page, int limit, int rowCount, const QString& key)
    {
        if (!direct || retry || page <= 1)
            return;
        const QStringList base = q.sql();
        QStringList paged = base;
        if (!byKey(q, paged, page, limit, key) && !fromEnd(paged, page, limit, rowCount))
            return;
        m_baseSql = base;
        m_pagedSql = paged;
        q.sql() = paged;
    }

    // In afterOpen: puts the list's own statement back. False when the page
    // read directly does not fit the fresh count (then retry is set);
    // `rowCount` is the fresh count when `counted`.
    bool check(db::Query& q, TDM& dm, int page, int limit, int& rowCount)
    {
        if (!m_pagedSql.isEmpty() && q.sql() == m_pagedSql)
            q.sql() = m_baseSql;   // the count and the next page start from the list's own statement
        m_pagedSql.clear();
        counted = false;
        if (m_read == Read::Offset)
            return true;
        const Read read = m_read;
        m_read = Read::Offset;
        const int count = dm.GetSQLRowCount(q);
        const qint64 expected = std::clamp<qint64>(count - qint64(page - 1) * limit, 0, limit);
        const bool fits = read == Read::FromEnd ? count == m_countPlanned : q.recordCount() == expected;
        if (!fits || expected == 0) {
            retry = true;
            m_shown = {};
            return false;
        }
        rowCount = count;
        counted = true;
        return true;
    }

    // After a page is shown: what the next page by key starts from.
    void remember(db::Query& q, int page, int limit, const QString& key)
    {
        m_shown = {};
        if (q.isEmpty())
            return;
        ShownPage shown;
        shown.columns = sqlpaging::KeyColumns(q.sql(), key, shown.descending);
        if (shown.columns.isEmpty())
            return;
        std::vector<int> fields;
        for (const QString& column : std::as_const(shown.columns)) {
            const db::Field* f = q.findField(column.mid(column.lastIndexOf(QLatin1Char('.')) + 1));
            if (!f)
                return;
            fields.push_back(f->index());
        }
        const int last = q.recordCount() - 1;
        for (int index : fields) {
            shown.first << q.valueAt(0, index);
            shown.last << q.valueAt(last, index);
        }
        shown.page = page;
        shown.limit = limit;
        shown.sql = withoutLimit(q.sql());
        for (const QString& name : q.paramNames())
            shown.params << q.param(name);
        m_shown = shown;
    }

private:
    explicit PageReader(QObject* list) : QObject(list) { setObjectName(QLatin1String(Name)); }

    struct ShownPage {
        int page = 0;
        int limit = 0;            // rows per page it was read with
        QStringList sql;          // the list statement, without its limit line
        QVariantList params;
        QStringList columns;      // the order columns it can be paged by key with
        bool descending = false;
        QVariantList first, last; // their values in the page's first and last row
    };

    // By key from a row of the page shown just before (or of the same page),
    // when the list, its parameters and its page size are the same.
    bool byKey(db::Query& q, QStringList& sql, int page, int limit, const QString& key)
    {
        bool descending = false;
        const QStringList columns = sqlpaging::KeyColumns(sql, key, descending);
        const int step = page - m_shown.page;
        if (columns.isEmpty() || columns != m_shown.columns || limit != m_shown.limit || qAbs(step) > 1
            || m_shown.sql != withoutLimit(sql))
            return false;
        QVariantList params;
        for (const QString& name : q.paramNames())
            params << q.param(name);
        const QVariantList& values = step > 0 ? m_shown.last : m_shown.first;
        if (params != m_shown.params || values.size() != columns.size()
            || std::any_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); }))
            return false;   // a NULL has no place in a row comparison
        const sqlpaging::KeyBound bound = step > 0 ? sqlpaging::KeyBound::After
                                          : step == 0 ? sqlpaging::KeyBound::From
                                                      : sqlpaging::KeyBound::Before;
        const QString prefix = QStringLiteral("zelvo_page_");
        QStringList keyed = sql;
        if (!sqlpaging::AddKeyBound(keyed, columns, descending, bound, prefix))
            return false;
        const QString limitLine = sqlpaging::LimitLine(limit, 0, false);
        if (bound == sqlpaging::KeyBound::Before) {
            if (!sqlpaging::ReadFromEnd(keyed, limitLine))
                return false;
        } else {
            sqlpaging::SetLimitLine(keyed, limitLine);
        }
        sql = keyed;
        q.sql() = sql;   // the bound's parameters exist from here on
        for (int i = 0; i < values.size(); ++i)
            q.setParam(prefix + QString::number(i), values[i]);
        m_read = Read::ByKey;
        return true;
    }

    // From the list's end, by the row count of the page shown before.
    bool fromEnd(QStringList& sql, int page, int limit, int rowCount)
    {
        const qint64 before = qint64(page - 1) * limit;
        const qint64 onPage = qMin<qint64>(limit, rowCount - before);
        const qint64 behind = rowCount - before - onPage;
        if (onPage <= 0 || behind >= before
            || !sqlpaging::ReadFromEnd(sql, sqlpaging::ReversedLimitLine(int(onPage), behind)))
            return false;
        m_countPlanned = rowCount;
        m_read = Read::FromEnd;
        return true;
    }

    Read m_read = Read::Offset;
    int m_countPlanned = 0;             // the row count a read from the end was planned with
    QStringList m_baseSql, m_pagedSql;  // the list's statement and the page's rewrite of it
    ShownPage m_shown;
};

} // namespace

// --- wiring ------------------------------------------------------------------

void RecordList::bind()
{
    m_query = config.query;
    Q_ASSERT(m_query);
    m_source = config.source;
    if (!m_source) {
        m_ownSource = new db::DataSource(m_query, this);
        m_source = m_ownSource;
    }

    db::Query& q = *m_query;
    q.beforeOpen = [this](db::DataSet&) {
        if (!isPaged())
            return;
        db::Query& query = *m_query;
        PageReader& reader = PageReader::of(this);
        const QString orderKey = config.orderKey.isEmpty() ? keyField() : config.orderKey;
        reader.restore(query);
        dm().SetSQLLimit(query, m_page - 1, m_app.settings.LimitOff, orderKey);
        if (!m_app.settings.LimitOff)
            reader.plan(query, m_page, Limit(), m_rowCount, orderKey);
    };
    q.afterOpen = [this](db::DataSet& ds) {
        bool columnsChanged = false;
        for (const ListField& field : std::as_const(config.fields)) {
            db::Field* f = ds.findField(field.name);
            if (!f)
                continue;
            const QString label = field.label.isEmpty() ? f->name() : field.label;
            columnsChanged = columnsChanged || f->displayLabel() != label || f->visible() != field.visible;
            f->setDisplayLabel(field.label);
            f->setRequired(field.required);
            f->setVisible(field.visible);
        }
        if (columnsChanged && grid)
            grid->setDataSource(m_source);   // the grid built its columns before the labels were set
        PageReader& reader = PageReader::of(this);
        if (isPaged() && !reader.check(*m_query, dm(), m_page, Limit(), m_rowCount))
            return;   // ReopenAtSameKey reads the page again with OFFSET
        updatePagingBar();
        reader.counted = false;
        if (isPaged() && !m_app.settings.LimitOff)
            reader.remember(*m_query, m_page, Limit(), config.orderKey.isEmpty() ? keyField() : config.orderKey);
        setEditButtons(false);
        if (afterOpen)
            afterOpen();
    };
    q.beforePost = [this](db::DataSet& ds) {
        if (config.stamped)
            dm().SetAuditFields(ds);
        if (beforePost)
            beforePost();
    };
    q.afterInsert = [this](db::DataSet&) {
        setEditButtons(true);
        applyInsertDefaults();
    };
    q.afterEdit = [this](db::DataSet&) { setEditButtons(true); };
    q.afterPost = [this](db::DataSet&) { setEditButtons(false); };
    q.afterCancel = [this](db::DataSet&) {
        setEditButtons(false);
        if (afterCancel)
            afterCancel();
    };

    if (grid) {
        m_grid = grid;
        // A grid without columns of its own shows the listed fields that have a title, and only those.
        if (grid->gridModel()->explicitColumns().isEmpty())
            for (const ListField& field : std::as_const(config.fields))
                if (field.visible && !field.label.isEmpty())
                    grid->addColumn(field.name, field.label);
        grid->setDataSource(m_source);
        // A form's query goes before the form's widgets: the grid must not
        // keep columns of a dataset that is gone.
        ui::DbGrid* view = grid;
        connect(m_query, &QObject::destroyed, view, [view] { view->setDataSource(nullptr); });
        grid->onKeyPress = [this](QKeyEvent* e) {
            bool handled = false;
            Guarded([&] { handled = gridKey(e); });
            return handled;
        };
        m_viewport = grid->viewport();
        m_viewport->installEventFilter(this);
    }

    auto wire = [this](QAbstractButton* button, std::function<void()> handler) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, [handler] { Guarded(handler); });
    };
    if (buttons.cancel)
        ui::setDropsTypedText(buttons.cancel);   // what was typed goes with the row's other changes
    wire(buttons.insert, [this] { InsertRecord(); });
    wire(buttons.post, [this] { PostRecord(); });
    wire(buttons.remove, [this] { DeleteRecord(); });
    wire(buttons.cancel, [this] { CancelRecord(); });
    wire(buttons.print, [this] { PrintRecord(); });
    wire(buttons.refresh, [this] { RefreshClick(); });
    wire(paging.first, [this] { PageClick(PageStep::First); });
    wire(paging.prior, [this] { PageClick(PageStep::Prior); });
    wire(paging.next, [this] { PageClick(PageStep::Next); });
    wire(paging.last, [this] { PageClick(PageStep::Last); });
    wire(paging.limitOff, [this] { LimitOffClick(); });
    wire(paging.limitOn, [this] { LimitOnClick(); });

    if (find.edit) {
        connect(find.edit, &QLineEdit::textChanged, this, [this] {
            if (m_finding)
                return;
            Guarded([this] {
                if (findChanged)
                    findChanged();
                else
                    QuickFind();
            });
        });
        m_findEdit = find.edit;
        m_findEdit->installEventFilter(this);
    }
    if (find.close)
        connect(find.close, &QAbstractButton::clicked, this, [this] {
            if (find.panel)
                find.panel->hide();
        });
    if (find.panel)
        find.panel->hide();
    setEditButtons(false);
    if (masterLink.master)
        linkToMaster();
}

void RecordList::linkToMaster()
{
    RecordList* master = masterLink.master;
    Q_ASSERT(master->source());   // bind the master first
    Q_ASSERT(!masterLink.masterFields.isEmpty() && masterLink.masterFields.size() == masterLink.childFields.size());
    master->m_children << this;
    m_query->setMaster(master->source(), {masterLink.masterFields.first()}, {masterLink.childFields.first()});
    connect(master, &QObject::destroyed, this, [this, master] { masterLink.master = nullptr; Q_UNUSED(master); });
    connect(this, &QObject::destroyed, master, [this, master] { master->m_children.removeAll(this); });
}

bool RecordList::masterHasRow() const
{
    const RecordList* master = masterLink.master;
    const db::Query* q = master ? master->query() : nullptr;
    if (!q || !q->isActive() || q->isEmpty() || q->state() == db::State::Insert)
        return false;
    const db::Field* key = q->findField(masterLink.masterFields.first());
    return key && !key->isNull();
}

bool RecordList::familyEditing() const
{
    if (m_query && m_query->isEditing())
        return true;
    if (detail && detail->familyEditing())
        return true;
    for (const RecordList* child : m_children)
        if (child->familyEditing())
            return true;
    return false;
}

bool RecordList::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: the grid may be part way through its destruction.
    if (m_viewport && watched == m_viewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Moving off a row being edited would store or drop what was typed
            // without the form's checks: the guard says so instead.
            if (m_query && m_query->isEditing()) {
                Guarded([this] { EditGuard(); });
                return true;
            }
            break;
        default:
            break;
        }
    } else if (m_findEdit && watched == m_findEdit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (find.panel && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            find.panel->hide();
    }
    return QObject::eventFilter(watched, event);
}

bool RecordList::gridKey(QKeyEvent* e)
{
    const bool editing = m_query && m_query->isEditing();
    switch (e->key()) {
    case Qt::Key_Insert:
        if (!config.editable)
            return false;
        InsertRecord();
        return true;
    case Qt::Key_Delete:
        if (!config.editable)
            return false;
        DeleteRecord();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!config.editable || !config.enterEdits)
            return false;
        EditRecord();
        return true;
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End:
        if (editing) {
            EditGuard();
            return true;
        }
        return false;
    default:
        break;
    }
    const QString text = e->text();
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || !find.panel)
        return false;
    const QChar c = text[0];
    if (!((config.findOnDigits && c.isDigit()) || c.unicode() > 64))
        return false;
    if (editing)
        EditGuard();
    else
        openFind(text.left(1));
    return true;
}

void RecordList::openFind(const QString& text)
{
    find.panel->show();
    find.edit->setText(text);
    find.edit->setFocus();
    find.edit->selectAll();   // the next key replaces the character, or extends it after a move
}

// --- dataset events ----------------------------------------------------------

void RecordList::setEditButtons(bool editing)
{
    for (QAbstractButton* b : {buttons.refresh, buttons.remove, buttons.insert, buttons.print})
        if (b)
            b->setEnabled(!editing);
    if (buttons.post)
        buttons.post->setEnabled(editing);
}

void RecordList::updatePagingBar()
{
    db::Query& q = *m_query;
    const int limit = Limit();
    // The count statement only when the page cannot tell: with the limit off
    // the page is the whole list, and a page that is not full is the last one.
    const int onPage = q.recordCount();
    if (!isPaged() || m_app.settings.LimitOff)
        m_rowCount = onPage;
    else if (PageReader::of(this).counted)
        ;   // counted afresh with the page read directly
    else if (onPage > 0 && onPage < limit)
        m_rowCount = (m_page - 1) * limit + onPage;
    else
        m_rowCount = dm().GetSQLRowCount(q);
    m_pageCount = (m_rowCount + limit - 1) / limit;
    if (!isPaged())
        return;
    paging.rowCount->setText(QString::number(m_rowCount));
    paging.pageMax->setText(QStringLiteral("/ ") + QString::number(m_pageCount));
    paging.pageNo->setText(QString::number(m_page));
    const bool notFirst = m_page != 1;
    const bool beforeLast = m_page < m_pageCount;
    for (QAbstractButton* b : {paging.prior, paging.first})
        if (b)
            b->setEnabled(notFirst);
    for (QAbstractButton* b : {paging.last, paging.next})
        if (b)
            b->setEnabled(beforeLast);
    if (paging.limit)
        paging.limit->setText(QString::number(limit));
}

void RecordList::applyInsertDefaults()
{
    db::Query& q = *m_query;
    const QString table = q.updateTable;
    auto set = [&q](const QString& name, const QVariant& value) {
        if (db::Field* f = q.findField(name))
            f->setValue(value);
    };
    auto userValue = [this](const char* name) {
        const db::DataSet* user = UserRow();
        const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
        return f ? f->value() : QVariant();
    };
    if (config.defaultEmployee && !table.isEmpty()) {
        const db::DataSet* employees = m_app.EmployeeList;
        if (employees && employees->isActive() && !employees->isEmpty())
            if (const db::Field* key = employees->findField(QStringLiteral("dolgozo_kod")))
                set(table + QStringLiteral("_dkod"), key->value());
    }
    if (config.defaultEmployerAndSite && !table.isEmpty() && UserRow()) {
        set(table + QStringLiteral("_pkod"), userValue("partner_kod"));
        set(table + QStringLiteral("_tkod"), userValue("telephely_kod"));
    }
    if (config.defaultBooleansFalse)
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.field(i).type() == db::FieldType::Bool)
                q.field(i).setValue(false);
    if (config.defaultPlaceOfIssue && userValue("kelthely_van").toBool())
        set(QStringLiteral("kelthely"), userValue("kelthely"));
    if (const RecordList* master = masterLink.master)
        for (int i = 0; i < masterLink.masterFields.size(); ++i)
            if (const db::Field* from = master->query()->findField(masterLink.masterFields[i]))
                set(masterLink.childFields[i], from->value());
    if (config.defaultDatumKelt)
        if (db::Field* f = q.findField(QStringLiteral("datum_kelt")))
            f->setValue(f->type() == db::FieldType::Date ? QVariant(QDate::currentDate())
                                                         : QVariant(QDateTime::currentDateTime()));
    if (insertDefaults)
        insertDefaults();
    if (firstEdit)
        firstEdit->setFocus();
}

// --- the protocol ------------------------------------------------------------

bool RecordList::EditGuard()
{
    const RecordList* root = this;
    while (root->masterLink.master)
        root = root->masterLink.master;
    if (!root->familyEditing())
        return false;
    ui::Dialogs::messageBox(QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!"), GuardCaption,
                            ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
    return true;
}

void RecordList::InsertRecord()
{
    if (masterLink.master) {
        if (EditGuard())
            return;
        if (!masterHasRow()) {
            ui::Dialogs::messageBox(masterLink.noMasterMessage, WarningCaption, ui::Dialogs::Buttons::Ok,
                                    ui::Dialogs::Icon::Warning);
            return;
        }
    }
    BeginEditing(&db::DataSet::insert);
}

void RecordList::EditRecord()
{
    BeginEditing(&db::DataSet::edit);
}

void RecordList::BeginEditing(void (db::DataSet::*begin)())
{
    if (!m_query || EditGuard())
        return;
    if (firstEdit)
        firstEdit->setFocus();
    (m_query->*begin)();
}

void RecordList::PostRecord()
{
    if (!m_query || !m_query->isActive())
        return;
    db::Query& q = *m_query;
    if (navPanel)
        navPanel->setFocus();
    q.updateRecord();   // what the edits hold, also when no focus change reached them

    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field& f = q.field(i);
        if (f.required() && f.asString().isEmpty()) {
            ui::Dialogs::messageBox(QStringLiteral("A(z) ") + f.displayLabel() + QStringLiteral(" nem maradhat üresen!"),
                                    WarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            return;
        }
    }
    if (checkRecord && !checkRecord())
        return;

    if (q.isEditing()) {
        const bool inserted = q.state() == db::State::Insert;
        db::Connection* conn = q.connection();
        try {
            conn->startTransaction();
            q.post();
            if (postedInTransaction)
                postedInTransaction(inserted);
            conn->commit();
        } catch (const db::Abort&) {
            conn->rollback();   // the form's own check has told the user why
            return;
        } catch (const std::exception& e) {
            conn->rollback();
            // The row stays as typed so that it can be corrected or cancelled,
            // but the user is told that it was not stored.
            ui::Dialogs::messageBox(QStringLiteral("Az adatok rögzítése nem sikerült!\r\r") + errorText(e),
                                    WarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
            if (q.isEditing()) {
                if (firstEdit)
                    firstEdit->setFocus();
            } else {
                RefreshList(false);   // the commit failed after the row had left edit state
            }
            return;
        }
        if (afterPost)
            afterPost(inserted);
    }
    RefreshList(m_app.settings.LimitOff);
    focusGrid();
}

QString RecordList::deleteMessage(const std::exception& e) const
{
    if (!config.deleteRefused.isEmpty())
        return config.deleteRefused;
    const auto* dbe = dynamic_cast<const db::Error*>(&e);
    if (config.deleteWord.isEmpty() || !dbe || !dbe->isForeignKeyViolation())
        return DetailDeleteMessage;
    QString table = dbe->referringTable();
    if (table.isEmpty()) {
        // The last blank-separated word of the server's text.
        table = ReverseString(ReverseString(dbe->message().trimmed()).section(QLatin1Char(' '), 0, 0));
        table.remove(QLatin1Char('"'));
        while (table.endsWith(QLatin1Char('.')))
            table.chop(1);
    }
    return QStringLiteral("Tartoznak még adatok a ") + config.deleteWord + QStringLiteral("!\r\rA ") + table
        + QStringLiteral(" táblában vannak adatok!");
}

void RecordList::DeleteRecord()
{
    if (!m_query || EditGuard() || !m_query->isActive() || m_query->isEmpty())
        return;
    QString question = QStringLiteral("Végrehajtható a törlés?");
    if (!config.deleteSecondLine.isEmpty())
        question += QLatin1Char('\r') + config.deleteSecondLine;
    if (config.deleteAsks
        && ui::Dialogs::messageBox(question, WarningCaption, ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
               != ui::Dialogs::Yes)
        return;
    db::Query& q = *m_query;
    if (q.isEmpty())
        return;
    db::Connection* conn = config.deleteInTransaction ? q.connection() : nullptr;
    const int before = q.recordCount();
    try {
        if (conn)
            conn->startTransaction();
        q.remove();
        if (conn)
            conn->commit();
    } catch (const db::Abort&) {
        if (conn)
            conn->rollback();
        return;
    } catch (const std::exception& e) {
        if (conn)
            conn->rollback();
        const auto* dbe = dynamic_cast<const db::Error*>(&e);
        const bool aborted = errorText(e).contains(QLatin1String("aborted"))
            || (dbe && dbe->sqlState() == QLatin1String("25P02"));
        if (!aborted)
            ui::Dialogs::message(config.deleteShowsServerText ? errorText(e) : deleteMessage(e));
        if (q.recordCount() != before)
            RefreshList(false);   // the row left the list but not the table
        return;
    }
    if (config.reopenAfterDelete)
        RefreshList(m_app.settings.LimitOff);
}

void RecordList::close()
{
    if (closeForm) {
        closeForm();
    } else if (grid) {
        if (auto* form = qobject_cast<ui::Form*>(grid->window()))
            form->setModalResult(ui::mrCancel);
        else
            grid->window()->close();
    }
}

void RecordList::CancelRecord()
{
    if (!m_query)
        return;
    const bool gridFocused = grid && grid->hasFocus();
    if (m_query->isActive())
        m_query->cancel();
    if (gridFocused)
        close();
    else
        focusGrid();
}

void RecordList::PrintRecord()
{
    if (!m_query || EditGuard() || !m_query->isActive() || m_query->isEmpty())
        return;
    printWithRetry([this] {
        if (preview)
            preview();
    });
}

void RecordList::RefreshList(bool pageReset)
{
    if (!m_query || !m_query->isActive())
        return;
    if (pageReset)
        SetPage(1);
    db::Query& q = *m_query;
    if (q.isEditing() && !q.eof())
        return;   // a row kept in edit by a failed post is not thrown away
    ReopenAtSameKey(db::LocateMode::Exact);
    focusGrid();
}

void RecordList::RefreshClick()
{
    if (!m_query || !m_query->isActive() || EditGuard())
        return;
    ReopenAtSameKey(db::LocateMode::CaseInsensitive);
}

void RecordList::ReopenAtSameKey(db::LocateMode mode)
{
    db::Query& q = *m_query;
    const QString key = keyField();
    const db::Field* keyF = key.isEmpty() ? nullptr : q.findField(key);
    const QVariant value = keyF ? keyF->value() : QVariant();
    {
        ui::WaitCursor wait;
        q.close();
        // A deep page by key or from the list's end; one that does not fit is read again with OFFSET.
        PageReader& reader = PageReader::of(this);
        reader.direct = true;
        try {
            q.open();
            reader.direct = false;
            if (reader.retry) {
                q.close();
                q.open();
            }
        } catch (...) {
            reader.direct = reader.retry = false;
            throw;
        }
        reader.retry = false;
    }
    if (value.isValid() && !q.isEmpty())
        q.locate(key, value, mode);
}

void RecordList::PageClick(PageStep step)
{
    if (!m_query || EditGuard())
        return;
    switch (step) {
    case PageStep::First: SetPage(1); break;
    case PageStep::Next: SetPage(m_page + 1); break;
    case PageStep::Prior:
        if (m_page > 1)
            SetPage(m_page - 1);
        break;
    case PageStep::Last: SetPage((m_rowCount + Limit() - 1) / Limit()); break;
    }
    if (showList)
        showList();
    RefreshList(false);
}

void RecordList::ShowLimitState()
{
    if (!paging.limitOn || !paging.limitOff)
        return;
    const bool off = m_app.settings.LimitOff;
    paging.limitOn->setVisible(off);
    paging.limitOff->setVisible(!off);
    if (paging.offsetPanel)
        paging.offsetPanel->setVisible(!off);
}

void RecordList::LimitOffClick()
{
    if (EditGuard())
        return;
    if (ui::Dialogs::messageBox(
            QStringLiteral("A sorlimit kikapcsolása a teljes tétellista megjelenítését eredményezi.\r"
                           "Ennek a funkciónak a bekapcsolása internetes elérés esetén több 10 másodpercig is "
                           "eltarthat.\rVégrehajtásra kerülhet a sorlimit kikapcsolása?"),
            QStringLiteral("Limit felügyelés"), ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    m_app.settings.LimitOff = true;
    ShowLimitState();
    RefreshList(true);
}

void RecordList::LimitOnClick()
{
    if (EditGuard())
        return;
    m_app.settings.LimitOff = false;
    ShowLimitState();
    RefreshList(false);
}

void RecordList::OpenList(bool focus)
{
    if (!m_query)
        return;
    db::Query& users = dm().ZQueryUser;
    if (!users.isActive())
        users.open();
    if (!m_app.settings.LoginName.isEmpty())
        users.locate(QStringLiteral("felhasznalo"), m_app.settings.LoginName, db::LocateMode::CaseInsensitive);
    // Closed children do not follow the master, so its opening reads each child once.
    for (RecordList* child : std::as_const(m_children))
        child->CloseList();
    m_query->close();
    SetPage(1);
    if (setParams)
        setParams();
    else
        FillStandardParams();
    {
        ui::WaitCursor wait;
        m_query->open();
    }
    for (RecordList* child : std::as_const(m_children))
        child->OpenList(false);
    if (focus)
        focusGrid();
}

void RecordList::CloseList()
{
    for (RecordList* child : std::as_const(m_children))
        child->CloseList();
    if (m_query)
        m_query->close();
    if (find.panel)
        find.panel->hide();
}

void RecordList::FillStandardParams()
{
    if (!m_query)
        return;
    auto fieldOf = [](const db::DataSet* ds, const char* name) {
        const db::Field* f = ds && ds->isActive() && !ds->isEmpty() ? ds->findField(QLatin1String(name)) : nullptr;
        return f ? f->value() : QVariant();
    };
    const db::DataSet* user = UserRow();
    for (const QString& name : m_query->paramNames()) {
        const QString n = name.toLower();
        if (n == QLatin1String("dkod"))
            m_query->setParam(name, fieldOf(m_app.EmployeeList, "dolgozo_kod"));
        else if (n == QLatin1String("pkod"))
            m_query->setParam(name, fieldOf(user, "partner_kod"));
        else if (n == QLatin1String("tkod"))
            m_query->setParam(name, fieldOf(user, "telephely_kod"));
        else if (n == QLatin1String("ukod"))
            m_query->setParam(name, fieldOf(user, "user_kod"));
    }
}

void RecordList::QuickFind()
{
    if (!find.edit || !m_query || !m_query->isActive() || m_query->isEditing())
        return;
    const QString typed = find.edit->text();
    if (config.findAsTyped) {
        if (!typed.isEmpty() && !config.searchField.isEmpty() && !m_query->isEmpty())
            m_query->locate(config.searchField, typed, db::LocateMode::PartialKey);
        return;
    }
    // The first letter in capitals; the blanks stay in the edit so that a
    // second word can be typed.
    QString shown = typed;
    qsizetype first = 0;
    while (first < typed.size() && typed[first].isSpace())
        ++first;
    if (first < typed.size())
        shown[first] = UpperCaseHu(QString(typed[first])).at(0);
    if (shown != typed) {
        m_finding = true;
        find.edit->setText(shown);
        m_finding = false;
        find.edit->setCursorPosition(int(shown.size()));
    }
    const QString needle = CapitalizeFirst(typed);
    if (!needle.isEmpty() && !config.searchField.isEmpty() && !m_query->isEmpty())
        m_query->locate(config.searchField, needle, config.searchMode);
}

void RecordList::focusGrid()
{
    if (showList)
        showList();
    if (grid && grid->isEnabled())
        grid->setFocus();
}

} // namespace core
