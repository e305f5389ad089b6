#pragma once
#include "basedata/anamnezis.h"

class QToolButton;

namespace ui {
class DbComboBox;
class DbEdit;
class DbMemo;
}

namespace basedata {

// A table of measured values entered in a grid of edits and printed as a
// ruled table: one row per heading, two columns (fields) per row.
struct MeasureGrid {
    QString columnHeadings[2];
    struct Row {
        QString screenHeading;
        QString reportHeading;
        QString fields[2];
    };
    QVector<Row> rows;

    static const MeasureGrid& Spirometry();
    static const MeasureGrid& Audiometry();
};

// Surgeries and illnesses, with the BNO picker.
class TFormDolgozok_Mutet : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozok_Mutet(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Mutet = ZQueryList;
    ui::DbEdit* DBEditNev = nullptr;
    QToolButton* NyilvSpeedButton = nullptr;    // "BNO kód kiválasztása"
    // The BNO picker: a chosen code goes into who and nev of the current row;
    // on an empty list a new row is started first, with its defaults.
    void NyilvSpeedButtonClick();
};

// A form of one name, a date and a memo (allergies, medicines).
class TFormDolgozo_Allergia : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Allergia(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Allergia = ZQueryList;
};

class TFormDolgozo_Gyogyszer : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Gyogyszer(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Gyogyszer = ZQueryList;
    ui::DbComboBox* DBComboBoxTipus = nullptr;
};

class TFormDolgozo_Panasz : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Panasz(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Panasz = ZQueryList;
};

// Spirometry and audiometry: a text, the measure grid, a memo.
class TFormMeasures : public TFormAnamnezis {
    Q_OBJECT
public:
    TFormMeasures(core::App& app, const AnamnezisDescriptor& d, const MeasureGrid& grid, const QString& textField,
                  const QString& screenLabel, const QString& reportLabel, QWidget* parent);
    const MeasureGrid& Grid;
};

class TFormDolgozo_Spirometria : public TFormMeasures {
    Q_OBJECT
public:
    explicit TFormDolgozo_Spirometria(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Spirometria = ZQueryList;
};

class TFormDolgozo_Audio : public TFormMeasures {
    Q_OBJECT
public:
    explicit TFormDolgozo_Audio(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Audio = ZQueryList;
};

} // namespace basedata
