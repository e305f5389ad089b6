/*
 * Holds fetched rows in memory behind a cursor and lets bound controls browse, filter and edit
 * them. m_rows keeps the rows as loaded, m_view the indexes of those passing the filter, and m_cur
 * is a position in m_view, -1 meaning no row. Edits collect in m_editRow and reach m_rows only
 * after doPost has returned, so a failed write or a cancel leaves the loaded row alone. Navigation
 * such as next or locate first settles a pending edit through checkBrowseMode. DataSource relays
 * the signals to the controls, while handlers such as afterScroll are called directly.
 */
#include "dataset.h"

#include <numeric>

namespace db {

namespace {
const Row& emptyRow()
{
    static const Row empty;
    return empty;
}
} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// --- life cycle -------------------------------------------------------------

void DataSet::run(const Handler& h)
{
    if (h)
        h(*this);
}

void DataSet::requireActive() const
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("A művelet nem végezhető el: az adathalmaz (%1) nincs megnyitva.").arg(objectName()));
}

void DataSet::requireModifiable() const
{
    if (!canModify())
        throw Error(QStringLiteral("Az adathalmaz (%1) csak olvasható.").arg(objectName()));
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

// Loads the rows while keeping Field objects alive for those who hold pointers to them. The old
// fields wait in m_fieldPool, defineField takes back the ones with a matching name, and the rest
// are retired, not deleted. If columns a, b become b, c, then b keeps its object at index 0, c
// gets a new one and a is retired.
void DataSet::fetch(bool refreshing)
{
    m_fieldLookup.clear();
    for (auto& f : m_fields)
        m_fieldPool.push_back(std::move(f));
    m_fields.clear();
    try {
        if (refreshing)
            doRefresh();
        else
            doOpen();
    } catch (...) {
        // Keep the old field objects in place: controls still point at them.
        for (auto& f : m_fields)
            m_retiredFields.push_back(std::move(f));
        m_fields.clear();
        for (auto& f : m_fieldPool)
            m_fields.push_back(std::move(f));
        m_fieldPool.clear();
        for (size_t i = 0; i < m_fields.size(); ++i)
            m_fields[i]->m_index = int(i);
        m_fieldLookup.clear();
        throw;
    }
    for (auto& f : m_fieldPool) {
        // Index -1 fails the range checks of setFieldValue and valueAt, so a retired field cannot
        // touch a column that now belongs to another field.
        f->m_index = -1;
        m_retiredFields.push_back(std::move(f));
    }
    m_fieldPool.clear();
}

void DataSet::doRefresh() { doOpen(); }

void DataSet::open()
{
    if (isActive())
        return;
    doBeforeOpen();
    run(beforeOpen);
    // An exception here leaves the dataset inactive, with no signal sent.
    fetch(false);
    rebuildView();
    // Cursor and flags are set before the first signal, because a listener may read the current
    // row at once.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_modified = false;
    setState(State::Browse);
    emit activeChanged(true);
    emit dataChanged();
    emit scrolled();
    run(afterOpen);
    run(afterScroll);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // close does not call checkBrowseMode: an edit still pending after this handler is dropped,
    // not posted.
    run(beforeClose);
    doClose();
    m_rows.clear();
    m_view.clear();
    m_editRow.clear();
    m_oldRow.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    setState(State::Inactive);
    emit activeChanged(false);
    emit dataChanged();
    run(afterClose);
}

// --- fields -----------------------------------------------------------------

Field& DataSet::defineField(const QString& name, FieldType type, int size)
{
    m_fieldLookup.clear();
    std::unique_ptr<Field> f;
    for (auto it = m_fieldPool.begin(); it != m_fieldPool.end(); ++it) {
        // Names match without regard to case, and the reused field then takes the new spelling.
        if ((*it)->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            f = std::move(*it);
            m_fieldPool.erase(it);
            break;
        }
    }
    const int index = int(m_fields.size());
    if (f) {
        // Only these four members are overwritten, so what else was set on the field, such as its
        // onChange handler, survives a reopen.
        f->m_index = index;
        f->m_name = name;
        f->m_type = type;
        f->m_size = size;
    } else {
        f = std::make_unique<Field>(this, index, name, type, size);
    }
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

void DataSet::clearFields()
{
    m_fieldLookup.clear();
    for (auto& f : m_fields)
        m_fieldPool.push_back(std::move(f));
    m_fields.clear();
}

Field* DataSet::findField(const QString& name) const
{
    // Bound controls and forms look their fields up by name on every row
    // move: where a name was found is kept until the fields change, and
    // checked before it is trusted.
    const auto known = m_fieldLookup.constFind(name);
    if (known != m_fieldLookup.cend() && size_t(*known) < m_fields.size()
        && m_fields[size_t(*known)]->name().compare(name, Qt::CaseInsensitive) == 0)
        return m_fields[size_t(*known)].get();
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->name().compare(name, Qt::CaseInsensitive) == 0) {
            // The key is the name as the caller spelled it, so two spellings get two entries with
            // the same index. Names that are not found are not remembered.
            m_fieldLookup.insert(name, int(i));
            return m_fields[i].get();
        }
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw Error(QStringLiteral("Nincs ilyen mező: %1 (%2)").arg(name, objectName()));
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    names.reserve(int(m_fields.size()));
    for (const auto& f : m_fields)
        names << f->name();
    return names;
}

// --- rows -------------------------------------------------------------------

void DataSet::setRows(std::vector<Row>&& rows) { m_rows = std::move(rows); }

int DataSet::rawIndex() const
{
    // Turns the view position into an index of m_rows: with m_view {2, 5} and m_cur 1 the result
    // is 5.
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
}

const Row& DataSet::currentRow() const
{
    // During an edit readers get the buffer, so bound controls show the values not yet posted.
    if (isEditing())
        return m_editRow;
    const int r = rawIndex();
    return r >= 0 ? m_rows[size_t(r)] : emptyRow();
}

const QVariant& DataSet::nullValue()
{
    static const QVariant null;
    return null;
}

QVariant DataSet::fieldValue(int index) const { return fieldValueRef(index); }

QVariant DataSet::fieldOldValue(int index) const
{
    // During an insert m_oldRow holds only invalid values, so each field's old value is null; when
    // browsing, old and current value are the same.
    if (m_state == State::Edit || m_state == State::Insert)
        return index >= 0 && index < m_oldRow.size() ? m_oldRow.at(index) : QVariant();
    return fieldValue(index);
}

void DataSet::setFieldValue(int index, const QVariant& v)
{
    requireActive();
    // Writing to a browsing dataset starts the edit by itself, or an insert when the view is
    // empty.
    if (!isEditing())
        edit();
    if (index < 0 || index >= m_editRow.size())
        return;
    m_editRow[index] = v;
    // Set even when the new value equals the old one, so any assignment makes checkBrowseMode post
    // the row.
    m_modified = true;
    Field& f = field(index);
    // The value is already stored when the signal and onChange run, so a handler that computes
    // other fields reads the new value.
    emit fieldChanged(&f);
    if (f.onChange)
        f.onChange(f);
}

QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_view.size()))
        return {};
    // The row being edited is read from the buffer; for an insert, m_rows holds just a blank
    // placeholder at that place.
    const Row& r = (row == m_cur && isEditing()) ? m_editRow : m_rows[size_t(m_view[size_t(row)])];
    return fieldIndex >= 0 && fieldIndex < r.size() ? r.at(fieldIndex) : QVariant();
}

QString DataSet::displayTextAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return Field::formatValue(field(fieldIndex).type(), valueAt(row, fieldIndex));
}

void DataSet::rebuildView()
{
    m_view.clear();
    if (!m_filter) {
        m_view.resize(m_rows.size());
        std::iota(m_view.begin(), m_view.end(), 0);
        return;
    }
    m_view.reserve(m_rows.size());
    // m_filterRow points at the row under test. The destructor clears it even when the filter
    // throws, so no pointer into m_rows outlives the loop.
    struct Reset {
        const Row*& p;
        ~Reset() { p = nullptr; }
    } reset{m_filterRow};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_filterRow = &m_rows[i];
        // The filter receives the index in m_rows, not a position in the view.
        if (m_filter(*this, int(i)))
            m_view.push_back(int(i));
    }
}

// Adds a blank row to both lists and shifts the indexes behind it. With m_view {0, 2, 3} and
// viewPos 1, raw is 2, the later entries become 3 and 4, and the view ends as {0, 2, 3, 4}. At the
// end of the view the row goes after all of m_rows, filtered ones included.
void DataSet::insertViewRow(int viewPos)
{
    const int raw = viewPos < int(m_view.size()) ? m_view[size_t(viewPos)] : int(m_rows.size());
    m_rows.insert(m_rows.begin() + raw, Row(fieldCount()));
    for (int& v : m_view)
        if (v >= raw)
            ++v;
    m_view.insert(m_view.begin() + viewPos, raw);
}

// Undoes insertViewRow: erasing position 1 of {0, 2, 3, 4} removes raw row 2 and leaves {0, 2, 3}.
void DataSet::eraseViewRow(int viewPos)
{
    const int raw = m_view[size_t(viewPos)];
    m_rows.erase(m_rows.begin() + raw);
    m_view.erase(m_view.begin() + viewPos);
    for (int& v : m_view)
        if (v > raw)
            --v;
}

// --- navigation -------------------------------------------------------------

void DataSet::moveTo(int viewIndex) { moveTo(viewIndex, false, false); }

void DataSet::moveTo(int viewIndex, bool bof, bool eof)
{
    // Staying on the same row updates the two flags without running scroll handlers or signals.
    if (viewIndex == m_cur) {
        m_bof = bof;
        m_eof = eof;
        return;
    }
    // Runs while m_cur still names the row being left; an exception from the handler stops the
    // move.
    run(beforeScroll);
    m_cur = viewIndex;
    m_bof = bof;
    m_eof = eof;
    emit scrolled();
    run(afterScroll);
}

void DataSet::checkBrowseMode()
{
    if (!isEditing())
        return;
    // Controls hand over their typed text first, since that may be what sets m_modified. An
    // untouched insert is then cancelled and disappears, while a failing post throws and so
    // prevents the caller's move.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::first()
{
    requireActive();
    checkBrowseMode();
    // m_view is examined after checkBrowseMode, which may just have removed an untouched new row.
    moveTo(m_view.empty() ? -1 : 0, true, m_view.empty());
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    // On an empty view size() - 1 is -1, the position for no row.
    moveTo(int(m_view.size()) - 1, m_view.empty(), true);
}

void DataSet::next()
{
    requireActive();
    checkBrowseMode();
    // m_eof is set only by trying to go past the last row, so a loop that runs until the end still
    // handles that row. With three rows, the third next() after open() sets it and the cursor
    // stays on the third.
    if (m_cur + 1 >= int(m_view.size())) {
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1, false, false);
}

void DataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1, false, false);
}

int DataSet::recNo() const
{
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_cur + 1 : 0;
}

void DataSet::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    // Out-of-range numbers are clamped: with five rows, 0 leads to the first and 99 to the fifth.
    moveTo(qBound(1, recNo, int(m_view.size())) - 1, false, false);
}

int DataSet::recordCount() const { return int(m_view.size()); }

// Searches the view from its first row, not from the cursor, comparing text. Without a match the
// cursor stays put, though a pending edit has been posted or cancelled by then.
bool DataSet::locate(const QString& fieldName, const QVariant& value, LocateMode mode)
{
    requireActive();
    checkBrowseMode();
    const Field& f = fieldByName(fieldName);
    const int fi = f.index();

    QString needle;
    // A string is compared as given, so for a column that is not text it has to be in the form
    // formatValue produces. Other values are converted to the field's type and formatted the same
    // way as the rows.
    if (value.typeId() == QMetaType::QString || f.type() == FieldType::Text) {
        needle = value.toString();
    } else {
        try {
            needle = Field::formatValue(f.type(), f.convert(value));
        } catch (const Error&) {
            needle = value.toString();
        }
    }

    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant& v = m_rows[size_t(m_view[size_t(i)])].at(fi);
        // A null in a text column counts as empty text, so an exact search for "" finds it.
        const QString text = f.type() == FieldType::Text ? (v.isValid() ? v.toString() : QString())
                                                        : Field::formatValue(f.type(), v);
        bool match = false;
        switch (mode) {
        case LocateMode::Exact: match = text == needle; break;
        case LocateMode::CaseInsensitive: match = text.compare(needle, Qt::CaseInsensitive) == 0; break;
        case LocateMode::PartialKey: match = text.startsWith(needle, Qt::CaseSensitive); break;
        }
        if (match) {
            moveTo(i, false, false);
            return true;
        }
    }
    return false;
}

// --- filter -----------------------------------------------------------------

void DataSet::setFilter(std::function<bool(const DataSet&, int row)> accept)
{
    // The pending edit is settled while m_cur still refers to the old view.
    if (isActive())
        checkBrowseMode();
    // On a closed dataset the filter is only stored; open applies it through rebuildView.
    m_filter = std::move(accept);
    if (!isActive())
        return;
    rebuildView();
    // The cursor goes to the first accepted row; the previous row is not looked up again.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit dataChanged();
    emit scrolled();
    run(afterScroll);
}

void DataSet::clearFilter()
{
    if (!m_filter)
        return;
    setFilter({});
}

// --- editing ----------------------------------------------------------------

void DataSet::updateRecord() { emit updateRecordRequested(); }

void DataSet::startInsert(int viewPos)
{
    requireActive();
    checkBrowseMode();
    requireModifiable();
    run(beforeInsert);
    run(beforeScroll);
    Row row(fieldCount());
    doInsertRow(row); // may draw the key; nothing has changed yet if it throws
    // Remembers where the cursor stood, so that cancel can return to it.
    m_insertPos = m_cur;
    insertViewRow(viewPos);
    m_cur = viewPos;
    m_oldRow = Row(fieldCount());
    m_editRow = row;
    m_bof = m_eof = false;
    // The state changes before afterInsert runs, so defaults set by that handler go into m_editRow
    // instead of starting another edit.
    setState(State::Insert);
    emit dataChanged();
    emit scrolled();
    run(afterInsert);
    // Values the new-record handler sets are defaults, not the user's edits:
    // leaving the row untouched still cancels it.
    m_modified = false;
    run(afterScroll);
}

void DataSet::insert()
{
    requireActive();
    startInsert(m_cur < 0 ? 0 : m_cur);
}

void DataSet::append()
{
    requireActive();
    startInsert(int(m_view.size()));
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_view.empty()) { // as data-aware controls expect: typing into an empty set adds a row
        insert();
        return;
    }
    requireModifiable();
    run(beforeEdit);
    // The old values stay beside the buffer for fieldOldValue and for doPost.
    m_oldRow = m_rows[size_t(rawIndex())];
    m_editRow = m_oldRow;
    m_modified = false;
    setState(State::Edit);
    run(afterEdit);
}

void DataSet::post()
{
    requireActive();
    // Comes before the isEditing check because text handed over by a control can itself start the
    // edit through setFieldValue.
    updateRecord();
    if (!isEditing())
        return;
    // Runs before the required-field check, so the handler can still fill in what is missing.
    run(beforePost);
    for (const auto& f : m_fields) {
        if (f->required() && (!m_editRow.at(f->index()).isValid() || m_editRow.at(f->index()).isNull()))
            throw Error(QStringLiteral("A(z) %1 mező kitöltése kötelező.").arg(f->displayLabel()));
    }
    const bool isNew = m_state == State::Insert;
    Row row = m_editRow;
    doPost(row, m_oldRow, isNew); // on failure the row stays in edit/insert with the user's values
    // The filter is not applied again: a row that no longer matches stays visible until the view
    // is rebuilt by refresh or setFilter.
    m_rows[size_t(rawIndex())] = row;
    m_editRow.clear();
    m_oldRow.clear();
    m_modified = false;
    setState(State::Browse);
    emit dataChanged();
    run(afterPost);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    run(beforeCancel);
    const bool wasInsert = m_state == State::Insert;
    if (wasInsert) {
        eraseViewRow(m_cur);
        // Returns to the row that was current before the insert: after an append started from
        // position 0 the cursor is back at 0, and with no rows left it is -1.
        m_cur = m_view.empty() ? -1 : qBound(0, m_insertPos, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
    }
    m_editRow.clear();
    m_oldRow.clear();
    m_modified = false;
    setState(State::Browse);
    emit dataChanged();
    if (wasInsert)
        emit scrolled();
    run(afterCancel);
    if (wasInsert)
        run(afterScroll);
}

void DataSet::remove()
{
    requireActive();
    // A new row has not been stored yet, so deleting it amounts to a cancel and doDelete is not
    // called.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw Error(QStringLiteral("Nincs törölhető rekord."));
    requireModifiable();
    run(beforeDelete);
    run(beforeScroll);
    // Runs before the row leaves memory; if it throws, the row and the cursor stay as they were.
    doDelete(m_rows[size_t(rawIndex())]);
    eraseViewRow(m_cur);
    m_editRow.clear();
    m_oldRow.clear();
    m_modified = false;
    // The following row moves up into the cursor's place. Of five rows, deleting position 1 leaves
    // the cursor at 1, and deleting position 4 moves it to 3.
    m_cur = m_view.empty() ? -1 : qMin(m_cur, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    setState(State::Browse);
    emit dataChanged();
    emit scrolled();
    run(afterDelete);
    run(afterScroll);
}

void DataSet::refresh()
{
    requireActive();
    checkBrowseMode();
    int keyIndex = keyFieldIndex();
    // The key has to be read before fetch replaces the rows; it is how the same record is found
    // again afterwards.
    const QVariant key = keyIndex >= 0 ? fieldValue(keyIndex) : QVariant();
    const int oldPos = m_cur;
    fetch(true);
    rebuildView();
    int pos = -1;
    // Looked up again because the reload may have changed the order of the columns.
    keyIndex = keyFieldIndex();
    if (keyIndex >= 0 && key.isValid()) {
        for (int i = 0; i < int(m_view.size()); ++i) {
            if (m_rows[size_t(m_view[size_t(i)])].at(keyIndex) == key) {
                pos = i;
                break;
            }
        }
    }
    // When the record is gone or there is no key, the cursor keeps its old position, limited to
    // the new row count.
    if (pos < 0)
        pos = m_view.empty() ? -1 : qBound(0, oldPos, int(m_view.size()) - 1);
    m_cur = pos;
    m_bof = m_eof = m_view.empty();
    emit dataChanged();
    emit scrolled();
    run(afterScroll);
}

// --- DataSource -------------------------------------------------------------

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet* ds)
{
    if (ds == m_dataSet)
        return;
    // Without this the controls would go on receiving signals from the previous dataset.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = ds;
    if (ds) {
        // Qt drops the connections of a destroyed sender itself, so clearing the list is enough;
        // m_dataSet must not keep pointing at the dead object.
        m_connections << connect(ds, &QObject::destroyed, this, [this] {
            m_connections.clear();
            m_dataSet = nullptr;
            emit dataSetChanged();
        });
        // m_enabled is tested when a signal arrives, so setEnabled takes effect without
        // reconnecting anything.
        m_connections << connect(ds, &DataSet::activeChanged, this, [this](bool a) {
            if (m_enabled)
                emit activeChanged(a);
        });
        m_connections << connect(ds, &DataSet::stateChanged, this, [this](State s) {
            if (m_enabled)
                emit stateChanged(s);
        });
        m_connections << connect(ds, &DataSet::scrolled, this, [this] {
            if (m_enabled)
                emit scrolled();
        });
        m_connections << connect(ds, &DataSet::dataChanged, this, [this] {
            if (m_enabled)
                emit dataChanged();
        });
        m_connections << connect(ds, &DataSet::fieldChanged, this, [this](Field* f) {
            if (m_enabled)
                emit fieldChanged(f);
        });
        // While the source is disabled this request does not reach the controls, so post then
        // works with the values already in the buffer.
        m_connections << connect(ds, &DataSet::updateRecordRequested, this, [this] {
            if (m_enabled)
                emit updateRecordRequested();
        });
    }
    emit dataSetChanged();
}

void DataSource::setEnabled(bool e)
{
    if (m_enabled == e)
        return;
    m_enabled = e;
    // Controls re-read everything they missed while the source was quiet.
    if (e)
        emit dataChanged();
}

} // namespace db
