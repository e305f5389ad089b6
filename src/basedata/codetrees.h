#pragma once
#include "basedata/treepicker.h"

namespace basedata {

// TEÁOR activity codes. A choice stores the four-character code in the
// `teaor` column of TargetDataSet (the employer form's current employer),
// putting the row into edit mode when it is browsing.
class TFormTeaor : public TFormTreePicker {
    Q_OBJECT
public:
    explicit TFormTeaor(core::App& app, QWidget* parent = nullptr);

protected:
    void WriteChoice(const QString& nodeText, const QString& code) override;
};

// BNO disease codes; a browser unless PickerMode is set. A choice stores the
// code (the node text's first four characters) in `who` and the rest of the
// node text, the blank after the code included, in `nev` of TargetDataSet.
class TFormFixdata_BNO : public TFormTreePicker {
    Q_OBJECT
public:
    explicit TFormFixdata_BNO(core::App& app, QWidget* parent = nullptr);

protected:
    void WriteChoice(const QString& nodeText, const QString& code) override;
};

// FEOR occupation codes: SelectedKod is the four-character code,
// SelectedText (and FeorSelection, kept for the whole run) the node text,
// whose text from the fifth character on is the job title.
class TFormFeor : public TFormTreePicker {
    Q_OBJECT
    Q_PROPERTY(QString FeorSelection READ feorSelection)
public:
    explicit TFormFeor(core::App& app, QWidget* parent = nullptr);
    static QString feorSelection();

protected:
    void WriteChoice(const QString& nodeText, const QString& code) override;
};

// Driving-licence categories and restriction codes: SelectedText is the
// chosen entry's text, empty when the picker was left without a choice.
class TFormJogsikod : public TFormTreePicker {
    Q_OBJECT
public:
    explicit TFormJogsikod(core::App& app, QWidget* parent = nullptr);
};

} // namespace basedata
