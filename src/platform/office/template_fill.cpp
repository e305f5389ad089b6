/*
 * Fills a template .xlsx with rows of text by editing two parts of its zip package, the active
 * sheet's XML and the styles, and leaving the other entries as they are. Both parts are read,
 * changed as XML trees and serialised in memory. A copy of the template beside the target then
 * receives them, and a rename puts it in place. The new cell format must be added to the styles
 * before the sheet is filled, because the cells refer to it by index. Trouble with the template
 * raises TemplateError, trouble with the output Error.
 */
#include "platform/office/template_fill.h"
#include "platform/office/package_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <deque>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace office {

namespace {

// Being noreturn, it serves as a guard: code after a failed check may rely on the check having
// held.
[[noreturn]] void bad(const QString& path)
{
    throw TemplateError((QStringLiteral("A sablon nem olvasható munkafüzet: %1").arg(path)).toStdString());
}

// Owns one open libzip handle. Changes made through replace() reach the disk only in close(); an
// Archive destroyed earlier, for instance by an exception, discards them and leaves the file as it
// was.
class Archive {
public:
    // isTemplate picks the error for a failed open: TemplateError for the template being read,
    // Error for the copy being written.
    Archive(const QString& path, int flags, bool isTemplate) : m_path(path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), flags, &err);
        if (!m_zip) {
            if (isTemplate)
                bad(path);
            throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(path)).toStdString());
        }
    }
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    // Gives the whole uncompressed part. A part that is absent, has no known size or yields fewer
    // bytes than its directory entry states ends in TemplateError, so a truncated part never
    // reaches the parser.
    QByteArray read(const QString& name) const
    {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            bad(m_path);
        zip_file_t* f = zip_fopen(m_zip, n.constData(), 0);
        if (!f)
            bad(m_path);
        QByteArray out(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        if (got < 0 || zip_uint64_t(got) != st.size)
            bad(m_path);
        return out;
    }
    // Replaces a part; the bytes must live until close().
    void replace(const QString& name, const QByteArray& bytes)
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t old = zip_name_locate(m_zip, n.constData(), 0);
        if (old < 0 || zip_delete(m_zip, zip_uint64_t(old)) != 0)
            throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(m_path)).toStdString());
        // The part goes in anew rather than by zip_file_replace: libzip drops
        // the level set for a replaced part whose method stays deflate, and
        // deflates it at its default level after all.
        zip_source_t* src = zip_source_buffer(m_zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A successful add hands the source over to the archive. After a failed one it is still
        // ours, hence the zip_source_free below.
        const zip_int64_t index = src ? zip_file_add(m_zip, n.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(m_path)).toStdString());
        }
        // The fastest deflate level: the default (9) spends most of a fill on
        // squeezing the sheet a few per cent smaller.
        if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0)
            throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(m_path)).toStdString());
    }
    void close()
    {
        // The compressing and writing happen here, so this is where the buffers given to replace()
        // are read. On failure libzip keeps the handle open and the destructor discards it.
        if (zip_close(m_zip) != 0)
            throw Error((QStringLiteral("A munkafüzet nem írható: %1 (%2)")
                            .arg(m_path, QString::fromUtf8(zip_strerror(m_zip)))).toStdString());
        // zip_close has freed the handle; clearing it keeps the destructor from discarding it a
        // second time.
        m_zip = nullptr;
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

void parse(pugi::xml_document& doc, const QByteArray& bytes, const QString& path)
{
    // load_buffer works on its own copy, so callers may pass a temporary, as they do with the
    // result of read(). An empty part fails here too.
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        bad(path);
}

QByteArray serialise(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks. The tree was loaded without its XML
    // declaration, and save writes a new one.
    doc.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Column letters for a 0-based index. The letters have no zero digit, so each step takes one off
// before dividing: 27 starts as 28, gives B, leaves 1, gives A, hence "AB".
QString columnName(int index)
{
    QString name;
    for (int i = index + 1; i > 0; i = (i - 1) / 26)
        name.prepend(QChar(u'A' + (i - 1) % 26));
    return name;
}

// The workbook's parts that the fill touches.
struct Parts {
    // 0-based position among the workbook's sheets, not a sheet id.
    int active = 0;
    QString sheetPart;
};

// Follows the package from the active tab to its sheet part: activeTab picks a sheet element, its
// relationship id picks an entry in the rels part, and that entry's Target gives the part's path.
Parts locate(const Archive& zip, const QString& path)
{
    pugi::xml_document wb;
    parse(wb, zip.read(QStringLiteral("xl/workbook.xml")), path);
    const pugi::xml_node workbook = wb.child("workbook");
    if (!workbook)
        bad(path);
    Parts p;
    p.active = workbook.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
    std::vector<QString> ids;
    for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
        // The relationship id's attribute carries the namespace prefix the file chose.
        QString id;
        for (pugi::xml_attribute a : s.attributes()) {
            const QString name = QString::fromUtf8(a.name());
            if (name == QLatin1String("r:id") || name.endsWith(QLatin1String(":id")))
                id = QString::fromUtf8(a.value());
        }
        // Pushed even when no id was found, so that positions in ids stay equal to sheet
        // positions.
        ids.push_back(id);
    }
    if (ids.empty())
        bad(path);
    // A tab index outside the list falls back to the first sheet: activeTab 5 in a workbook of two
    // sheets becomes 0.
    if (p.active < 0 || p.active >= int(ids.size()))
        p.active = 0;
    pugi::xml_document rels;
    parse(rels, zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")), path);
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        if (QString::fromUtf8(r.attribute("Id").value()) == ids[size_t(p.active)])
            p.sheetPart = workbookPartPath(QString::fromUtf8(r.attribute("Target").value()));
    if (p.sheetPart.isEmpty())
        bad(path);
    return p;
}

// Adds a font and a cell format to the styles part; returns the format's index.
int addFormat(pugi::xml_document& styles, const CellFormat& f, const QString& path)
{
    pugi::xml_node sheet = styles.child("styleSheet");
    pugi::xml_node fonts = sheet.child("fonts");
    pugi::xml_node xfs = sheet.child("cellXfs");
    if (!sheet || !fonts || !xfs)
        bad(path);
    // The new font is the workbook's first font with the size (and weight) changed.
    pugi::xml_node font = fonts.append_copy(fonts.first_child());
    if (!font)
        font = fonts.append_child("font");
    // A size of zero or less keeps the copied font's own size.
    if (f.fontSize > 0) {
        pugi::xml_node sz = font.child("sz") ? font.child("sz") : font.prepend_child("sz");
        sz.remove_attributes();
        sz.append_attribute("val") = f.fontSize;
    }
    // The copied weight is dropped first, so f.bold alone decides.
    font.remove_child("b");
    if (f.bold)
        font.prepend_child("b");
    int fontCount = 0;
    for (pugi::xml_node n = fonts.first_child(); n; n = n.next_sibling())
        ++fontCount;
    fonts.remove_attribute("count");
    fonts.prepend_attribute("count") = fontCount;

    pugi::xml_node xf = xfs.append_child("xf");
    xf.append_attribute("numFmtId") = 0;
    // The font was appended last, so its index is the count less one: with three fonts before,
    // fontCount is 4 and fontId 3. The same holds for the returned format index.
    xf.append_attribute("fontId") = fontCount - 1;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = 0;
    xf.append_attribute("xfId") = 0;
    xf.append_attribute("applyFont") = 1;
    xf.append_attribute("applyAlignment") = 1;
    pugi::xml_node al = xf.append_child("alignment");
    auto h = [](Align a) -> const char* {
        switch (a) {
        case Align::Left: return "left";
        case Align::Center: return "center";
        case Align::Right: return "right";
        default: return "general";
        }
    };
    auto v = [](VAlign a) -> const char* {
        switch (a) {
        case VAlign::Center: return "center";
        case VAlign::Top: return "top";
        default: return "bottom";
        }
    };
    al.append_attribute("horizontal") = h(f.align);
    al.append_attribute("vertical") = v(f.valign);
    int xfCount = 0;
    for (pugi::xml_node n = xfs.first_child(); n; n = n.next_sibling())
        ++xfCount;
    xfs.remove_attribute("count");
    xfs.prepend_attribute("count") = xfCount;
    return xfCount - 1;
}

// The row number (1-based) of a <row>; 0 when it has none.
int rowNumber(const pugi::xml_node& row) { return row.attribute("r").as_int(0); }

// Rewrites the sheet from fill.firstRow (0-based) down. With firstRow 4, rows 1 to 4 of the
// template stay, and rows[0] becomes row 5.
void fillSheet(pugi::xml_document& doc, const QVector<QStringList>& rows, const TemplateFill& fill, int style,
               const QString& path)
{
    pugi::xml_node ws = doc.child("worksheet");
    if (!ws)
        bad(path);
    pugi::xml_node data = ws.child("sheetData");
    if (!data)
        bad(path);
    // Rows from the first written one on are replaced.
    for (pugi::xml_node row = data.first_child(); row;) {
        // Taken before the removal, since a removed node can no longer lead to its sibling.
        pugi::xml_node next = row.next_sibling();
        if (rowNumber(row) > fill.firstRow)
            data.remove_child(row);
        row = next;
    }
    QVector<int> longest;
    std::deque<std::string> keep;   // pugixml copies values; the strings only live per cell
    for (int r = 0; r < rows.size(); ++r) {
        const int number = fill.firstRow + r + 1;
        pugi::xml_node row = data.append_child("row");
        row.append_attribute("r") = number;
        const QStringList& cells = rows[r];
        if (longest.size() < cells.size())
            longest.resize(cells.size());
        for (int c = 0; c < cells.size(); ++c) {
            // Longer text is cut to the limit, not refused.
            const QString value = cells[c].left(MaxCellText);
            longest[c] = qMax(longest[c], int(value.size()));
            pugi::xml_node cell = row.append_child("c");
            cell.append_attribute("r") = (columnName(c) + QString::number(number)).toUtf8().constData();
            cell.append_attribute("s") = style;
            // An empty value still leaves a styled cell, but without a type or text.
            if (value.isEmpty())
                continue;
            cell.append_attribute("t") = "inlineStr";
            pugi::xml_node t = cell.append_child("is").append_child("t");
            // Without this mark, spreadsheet programs may drop spaces at the ends of the text.
            if (value.front().isSpace() || value.back().isSpace())
                t.append_attribute("xml:space") = "preserve";
            t.text().set(value.toUtf8().constData());
        }
    }
    // The written columns' widths: the longest text in the cells' font.
    if (!longest.isEmpty()) {
        pugi::xml_node cols = ws.child("cols");
        // The format wants cols ahead of sheetData, so a new one cannot simply be appended.
        if (!cols)
            cols = ws.insert_child_before("cols", data);
        // Widths count characters of the default font, taken as 11 points. At size 8 a longest
        // text of 20 characters gives 20 * 8/11 * 1.1 + 2 = 18; short columns get at least 8.43.
        const double scale = fill.format.fontSize > 0 ? fill.format.fontSize / 11.0 : 1.0;
        for (int c = 0; c < longest.size(); ++c) {
            const int index = c + 1;
            pugi::xml_node col;
            for (pugi::xml_node n : cols.children("col"))
                if (n.attribute("min").as_int() == index && n.attribute("max").as_int() == index)
                    col = n;
            const double width = qMax(8.43, longest[c] * scale * 1.1 + 2);
            if (!col) {
                col = cols.append_child("col");
                col.append_attribute("min") = index;
                col.append_attribute("max") = index;
                col.append_attribute("width") = width;
                col.append_attribute("customWidth") = 1;
            } else {
                // A column the template already made wider keeps its width.
                const double old = col.attribute("width").as_double(0);
                col.remove_attribute("width");
                col.append_attribute("width") = qMax(old, width);
                if (!col.attribute("customWidth"))
                    col.append_attribute("customWidth") = 1;
            }
        }
    }
    // The used range grows with the rows written.
    if (pugi::xml_node dim = ws.child("dimension")) {
        // With firstRow 4 and ten rows of up to three cells, the range becomes A1:C14.
        const int lastRow = qMax(fill.firstRow, fill.firstRow + int(rows.size()));
        const int lastCol = qMax(1, int(longest.size()));
        dim.attribute("ref").set_value(QStringLiteral("A1:%1%2").arg(columnName(lastCol - 1)).arg(lastRow).toUtf8().constData());
    }
}

} // namespace

// Runs the same lookup as fillTemplate, so both agree on the sheet, and a workbook whose active
// sheet cannot be located throws here too.
int activeSheet(const QString& path)
{
    if (Workbook::detect(path) != Workbook::Format::Xlsx)
        bad(path);
    Archive zip(path, ZIP_RDONLY, true);
    return locate(zip, path).active;
}

void fillTemplate(const QString& templatePath, const QString& targetPath, const QVector<QStringList>& rows,
                  const TemplateFill& fill)
{
    if (!QFileInfo::exists(templatePath) || Workbook::detect(templatePath) != Workbook::Format::Xlsx)
        bad(templatePath);

    // Read and change the parts first: a bad template stops before anything is written.
    QByteArray sheetBytes, styleBytes;
    QString sheetPart;
    {
        Archive src(templatePath, ZIP_RDONLY, true);
        const Parts parts = locate(src, templatePath);
        sheetPart = parts.sheetPart;
        pugi::xml_document styles;
        parse(styles, src.read(QStringLiteral("xl/styles.xml")), templatePath);
        const int style = addFormat(styles, fill.format, templatePath);
        pugi::xml_document sheet;
        parse(sheet, src.read(sheetPart), templatePath);
        fillSheet(sheet, rows, fill, style, templatePath);
        sheetBytes = serialise(sheet);
        styleBytes = serialise(styles);
    }

    // A copy under a temporary name beside the target, renamed when complete.
    const QFileInfo target(targetPath);
    // The same folder keeps the later rename within one file system. Until auto-removal is
    // switched off, any exception deletes this file.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    QFile source(templatePath);
    if (!temp.open() || !source.open(QIODevice::ReadOnly))
        throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(targetPath)).toStdString());
    const QByteArray bytes = source.readAll();
    // The flush brings out a write failure, such as a full disk, before libzip opens the copy.
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(targetPath)).toStdString());
    // Closing keeps the file and its name, which libzip needs to open it by path.
    temp.close();
    {
        Archive out(temp.fileName(), 0, false);
        out.replace(sheetPart, sheetBytes);
        out.replace(QStringLiteral("xl/styles.xml"), styleBytes);
        // Must come before the rename, as the changed parts are not in the file until then.
        out.close();
    }
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(targetPath).constData()) != 0)
        throw Error((QStringLiteral("A munkafüzet nem írható: %1").arg(targetPath)).toStdString());
    // The file now bears the target's name, so nothing is left to remove under the temporary one.
    temp.setAutoRemove(false);
    // The temporary file was made readable by its owner only.
    QFile::setPermissions(targetPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace office
