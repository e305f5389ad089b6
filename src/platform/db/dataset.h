#pragma once
#include "error.h"
#include "field.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class State { Inactive, Browse, Edit, Insert };

// How locate compares the searched value with the field's text.
enum class LocateMode {
    Exact,           // whole value, same letters and case
    CaseInsensitive, // whole value, case ignored (Hungarian letters too: á/Á, ő/Ő, ű/Ű)
    PartialKey       // the field's text begins with the value, case-sensitive
};

using Row = QVector<QVariant>;

// The row buffer, navigation, edit states and events shared by Query (rows
// from PostgreSQL) and MemTable (rows held in memory). Subclasses provide how
// rows are fetched and how an edited row is stored.
class DataSet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- life cycle
    void open();            // beforeOpen, fetch, afterOpen, afterScroll
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- fields (defined when opened; MemTable defines them up front)
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) const { return *m_fields[size_t(i)]; }
    Field* findField(const QString& name) const;        // case-insensitive, nullptr when missing
    Field& fieldByName(const QString& name) const;      // throws db::Error when missing
    QStringList fieldNames() const;

    // --- navigation over the (filtered) rows
    void first();
    void last();
    void next();            // sets eof() when already on the last row
    void prior();           // sets bof() when already on the first row
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const;      // 1-based, 0 when empty
    void setRecNo(int recNo);
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Moves to the first row matching; true when found. A failed locate leaves the current row.
    bool locate(const QString& fieldName, const QVariant& value, LocateMode mode);
    // Value of a column in a given row (0-based, filtered order), without moving.
    // While editing, the current row gives the edited values.
    QVariant valueAt(int row, int fieldIndex) const;
    // The same as text, formatted like Field::asString() (for grids).
    QString displayTextAt(int row, int fieldIndex) const;

    // --- client-side filter (rows not accepted are hidden from navigation)
    // `row` indexes all fetched rows; while the callback runs, the fields read
    // that row (field(i).value(), fieldByName(..).asString()), as in an
    // OnFilterRecord handler. Setting or clearing the filter moves to the first row.
    void setFilter(std::function<bool(const DataSet&, int row)> accept);
    void clearFilter();
    bool filtered() const { return bool(m_filter); }

    // --- editing
    void insert();          // new empty row before the current one; state Insert
    void append();          // new empty row at the end; state Insert
    void edit();            // state Edit (no-op when already editing)
    void post();            // store the row (subclass), state Browse
    void cancel();          // drop the changes, state Browse
    void remove();          // delete the current row (subclass)
    virtual void refresh(); // fetch again, stay on the row with the same key when there is one
    // Asks bound controls to write what they hold into the row (post() calls it first).
    void updateRecord();
    bool modified() const { return m_modified; }
    // Leaves edit state before moving: posts when modified, cancels otherwise.
    void checkBrowseMode();

    // Controls are told about changes through DataSource; these hooks are the
    // form's logic. A handler may throw db::Abort (or db::Error) to stop the operation.
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert;   // afterInsert is the new-record event
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler beforeScroll, afterScroll;

    // Current row buffer (the edited copy while editing).
    const Row& currentRow() const;

signals:
    void activeChanged(bool active);
    void stateChanged(db::State state);
    void scrolled();                     // current row moved
    void dataChanged();                  // rows replaced (open, refresh, post, delete, filter)
    void fieldChanged(db::Field* field); // a field of the current row changed
    void updateRecordRequested();        // controls write pending edits

protected:
    // Subclass hooks.
    virtual void doOpen() = 0;                 // define fields (defineField) and fill rows (setRows)
    virtual void doClose() {}
    virtual void doInsertRow(Row& row) { Q_UNUSED(row); }   // e.g. draw the key from a sequence
    // Store a posted row; `isNew` for inserts. May change `row` (values the server returned).
    virtual void doPost(Row& row, const Row& oldRow, bool isNew) = 0;
    virtual void doDelete(const Row& row) = 0;
    virtual int keyFieldIndex() const { return -1; } // used by refresh to re-find the row
    virtual void doBeforeOpen() {}             // runs before the beforeOpen handler
    virtual void doRefresh();                  // default: doOpen() again
    virtual bool canModify() const { return true; } // false refuses insert/edit/remove

    Field& defineField(const QString& name, FieldType type, int size = 0);
    void clearFields();
    void setRows(std::vector<Row>&& rows);
    std::vector<Row>& rows() { return m_rows; }

private:
    friend class Field;
    void setFieldValue(int index, const QVariant& v); // from Field::setValue
    QVariant fieldValue(int index) const;
    // No copy: Field::asX() reads every value of a walk through here, so it is inline.
    const QVariant& fieldValueRef(int index) const
    {
        const Row* row;
        if (m_filterRow)
            row = m_filterRow;
        else if (m_state == State::Edit || m_state == State::Insert)
            row = &m_editRow;
        else if (m_cur >= 0 && m_cur < int(m_view.size()))
            row = &m_rows[size_t(m_view[size_t(m_cur)])];
        else
            return nullValue();
        return index >= 0 && index < row->size() ? row->at(index) : nullValue();
    }
    static const QVariant& nullValue();
    QVariant fieldOldValue(int index) const;
    void setState(State s);
    void rebuildView();
    void moveTo(int viewIndex);
    void run(const Handler& h);
    void requireActive() const;
    void requireModifiable() const;
    void fetch(bool refreshing);                  // doOpen/doRefresh with field reuse
    void insertViewRow(int viewPos);              // placeholder row for insert()
    void eraseViewRow(int viewPos);
    void moveTo(int viewIndex, bool bof, bool eof);
    void startInsert(int viewPos);
    int rawIndex() const;

    std::vector<std::unique_ptr<Field>> m_fields;
    mutable QHash<QString, int> m_fieldLookup;   // name as asked -> index in m_fields (see findField)
    std::vector<Row> m_rows;      // all fetched rows
    std::vector<int> m_view;      // indexes into m_rows that pass the filter
    int m_cur = -1;               // index into m_view
    bool m_eof = true, m_bof = true;
    State m_state = State::Inactive;
    Row m_editRow, m_oldRow;
    int m_insertPos = -1;         // current row before insert(), restored by cancel()
    bool m_modified = false;
    std::function<bool(const DataSet&, int)> m_filter;
    const Row* m_filterRow = nullptr; // row the filter callback is looking at
    // Field objects survive a reopen with the same column names, so labels,
    // required flags, onChange handlers and controls' pointers stay valid.
    std::vector<std::unique_ptr<Field>> m_fieldPool, m_retiredFields;
};

// Tells data-aware controls about their dataset; several controls share one.
// The signals of the dataset are relayed while the source is enabled.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);
    DataSet* dataSet() const { return m_dataSet; }
    void setDataSet(DataSet* ds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);

signals:
    void dataSetChanged();              // a different dataset was attached
    void activeChanged(bool active);
    void stateChanged(db::State state);
    void scrolled();
    void dataChanged();
    void fieldChanged(db::Field* field);
    void updateRecordRequested();

private:
    // Guarded: a source may outlive the dataset it was given.
    QPointer<DataSet> m_dataSet;
    bool m_enabled = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace db
