#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

namespace db {

class DataSet;

enum class FieldType { Text, Integer, Float, Numeric, Bool, Date, Time, Timestamp, Bytes };

// One column of a dataset, reading and writing the dataset's current row.
// Values are held as QVariant: Text QString, Integer qlonglong, Float and
// Numeric double, Bool bool, Date QDate, Time QTime, Timestamp QDateTime,
// Bytes QByteArray; a null value is an invalid QVariant (distinct from "").
class Field {
public:
    Field(DataSet* owner, int index, const QString& name, FieldType type, int size = 0);

    DataSet* dataSet() const { return m_owner; }
    int index() const { return m_index; }
    QString name() const { return m_name; }
    FieldType type() const { return m_type; }
    // Declared width of a varchar(n)/char(n) column; 0 when unbounded.
    int size() const { return m_size; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    bool required() const { return m_required; }
    void setRequired(bool r) { m_required = r; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    // Width in characters a grid gives the column by default.
    int displayWidth() const;
    void setDisplayWidth(int chars) { m_displayWidth = chars; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }

    // Reading the current row.
    bool isNull() const;
    QVariant value() const;
    QVariant oldValue() const;       // value as it was when the edit began
    QString asString() const;         // "" for null; dates as yyyy.MM.dd., bool "True"/"False"
    qlonglong asInteger() const;      // 0 for null
    double asFloat() const;           // 0 for null
    bool asBool() const;              // false for null
    QDate asDate() const;             // invalid for null
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Writing the current row: puts the dataset into edit state when browsing
    // (as data-aware controls expect), converts to the field's type (throws
    // db::Error when the value does not fit), cuts text to size(), then runs
    // onChange. An empty string written to a non-text field makes it null.
    void setValue(const QVariant& v);
    void setString(const QString& s) { setValue(s); }
    void clear() { setValue(QVariant()); }

    // Called after the field's value was changed through setValue.
    std::function<void(Field&)> onChange;

    // The value converted to this field's type and cut to size(), as setValue
    // would store it; throws db::Error when it does not fit. Changes nothing.
    QVariant convert(const QVariant& v) const;
    // Text of a value of the given type the way asString() shows it.
    static QString formatValue(FieldType type, const QVariant& v);

private:
    friend class DataSet; // reuses Field objects across reopen (index, type, size)
    DataSet* m_owner;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    QString m_displayLabel;
    bool m_required = false;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_displayWidth = 0;
};

} // namespace db
