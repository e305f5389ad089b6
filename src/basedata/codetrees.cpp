/*
 * Sets up four tree pickers over fixed code tables and says what a choice in three of them does.
 * Each constructor passes the base class a filled Catalogue, built in a lambda called on the spot
 * because the base needs it before the derived body runs. WriteChoice gets the node text and the
 * code: two overrides write into the caller's dataset, the third keeps the text in a variable
 * shared by all instances.
 */
#include "basedata/codetrees.h"

#include "platform/db/dataset.h"

namespace basedata {

namespace {

TFormTreePicker::Catalogue catalogue(const QString& caption, const QString& sql, const QString& codeField,
                                     const QString& textField)
{
    TFormTreePicker::Catalogue c;
    c.caption = caption;
    c.sql = sql;
    c.codeField = codeField;
    c.textField = textField;
    return c;
}

// Puts the caller's row into edit mode when it is browsing and writes the values.
void writeInto(db::DataSet* target, const QVector<std::pair<QString, QString>>& values)
{
    // Without an open target that has a row, the choice is dropped silently. Nothing is posted
    // here, so saving or cancelling the row stays with the caller.
    if (!target || !target->isActive() || target->isEmpty())
        return;
    if (!target->isEditing())
        target->edit();
    for (const auto& [field, value] : values)
        target->fieldByName(field).setValue(value);
}

QString feorSelectionValue;

} // namespace

TFormTeaor::TFormTeaor(core::App& app, QWidget* parent)
    : TFormTreePicker(app, [] {
          // Collation "C" compares bytes, so the order of the codes doesn't depend on the
          // database's locale; the key column settles ties.
          auto c = catalogue(QStringLiteral("TEÁOR adatai"),
                             QStringLiteral("select *\nfrom fixdata_teaor\norder by teaor collate \"C\", teaor_kod"),
                             QStringLiteral("teaor"), QStringLiteral("megnevezes"));
          c.searchOnExit = true;
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("FormTeaor"));
}

void TFormTeaor::WriteChoice(const QString&, const QString& code)
{
    // The column holds the code; the activity in words is the employer's own.
    writeInto(Target(), {{QStringLiteral("teaor"), code}});
}

TFormFixdata_BNO::TFormFixdata_BNO(core::App& app, QWidget* parent)
    : TFormTreePicker(app, [] {
          auto c = catalogue(QStringLiteral("BNO adatai"),
                             QStringLiteral("select *\nfrom fixdata_bno\norder by bno collate \"C\", fixdata_bno_kod"),
                             QStringLiteral("bno"), QStringLiteral("megnevezes"));
          c.continuedSearch = true;
          c.choiceNeedsPickerMode = true;
          c.helpTopic = 45;
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("FormFixdata_BNO"));
}

void TFormFixdata_BNO::WriteChoice(const QString& nodeText, const QString&)
{
    // The split goes by position, not by the blank: "A000 Text" gives "A000" and " Text". A node
    // text of four characters or fewer leaves nev empty.
    writeInto(Target(), {{QStringLiteral("who"), nodeText.left(4)}, {QStringLiteral("nev"), nodeText.mid(4)}});
}

TFormFeor::TFormFeor(core::App& app, QWidget* parent)
    : TFormTreePicker(app, [] {
          auto c = catalogue(QStringLiteral("FEOR számok"),
                             QStringLiteral("select *\nfrom fixdata_feor\norder by szam collate \"C\", feor_kod"),
                             QStringLiteral("szam"), QStringLiteral("szoveg"));
          c.continuedSearch = true;
          c.scrollHitToTop = false;
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("FormFeor"));
}

QString TFormFeor::feorSelection() { return feorSelectionValue; }

void TFormFeor::WriteChoice(const QString& nodeText, const QString&)
{
    feorSelectionValue = nodeText;
}

TFormJogsikod::TFormJogsikod(core::App& app, QWidget* parent)
    : TFormTreePicker(app, [] {
          // No code column is named for this catalogue; szulo is set as the heading field instead,
          // and the rows come in key order.
          auto c = catalogue(QStringLiteral("Jogosítvány kódok"),
                             QStringLiteral("select *\nfrom fixdata_jogsikod\norder by fixdata_jogsikod_kod"),
                             QString(), QStringLiteral("szoveg"));
          c.headingField = QStringLiteral("szulo");
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("FormJogsikod"));
}

} // namespace basedata
