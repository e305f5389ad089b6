// The template editor, the questionnaire editor and the PDF questionnaires.
#include "platform/office/rtf_reader.h"
#include "platform/report/document.h"
#include "registers/egyeb_kerdoiv.h"
#include "registers/richtexteditor.h"
#include "registers/zvwords.h"
#include "declarations_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

using registers::RichTextEditor;

void typeLines(RichTextEditor* e, const QStringList& lines)
{
    e->RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));
}

// Puts the caret into a paragraph, both counted from 0, and drops any selection. The column must
// lie within the paragraph: with "egy" above, paragraph 1 starts at position 4, so column 3 is
// position 7.
void caretAt(RichTextEditor* e, int block, int column)
{
    QTextCursor c(e->RichEdit1->document()->findBlockByNumber(block));
    c.setPosition(c.position() + column);
    e->RichEdit1->setTextCursor(c);
}

// Drives the editor forms on the fixture's data: its service and user rows supply the header texts
// that the print test looks for. Files go into a temporary directory that is removed with the
// fixture object, so each test starts with an empty one.
class Editors : public registerstest::DeclarationsTest {
protected:
    registers::TFormWords* words()
    {
        auto* f = app.forms().form<registers::TFormWords>(QStringLiteral("TFormWords"));
        f->ensureCreated();
        return f;
    }
    registers::TFormEgyeb_Kerdoiv* questionnaires()
    {
        auto* f = showForm<registers::TFormEgyeb_Kerdoiv>(QStringLiteral("TFormEgyeb_Kerdoiv"));
        f->Folder = dir.path();
        return f;
    }
    // Reads through the RTF reader, so a comparison covers the text and not the formatting, with a
    // line feed between paragraphs.
    QString readBack(const QString& path)
    {
        QTextDocument doc;
        EXPECT_TRUE(office::RtfReader::readFile(path, &doc));
        return doc.toPlainText();
    }
    QTemporaryDir dir;
};

TEST_F(Editors, ToolbarFormatsTheSelectionAndFollowsIt)
{
    RichTextEditor* e = words()->Editor;
    typeLines(e, {QStringLiteral("első sor"), QStringLiteral("második")});
    QTextCursor c = e->RichEdit1->textCursor();
    c.setPosition(0);
    // KeepAnchor stretches the selection from 0 to 5, over "első" and the space. The caret set
    // below at column 2 lies inside it and therefore shows the new format.
    c.setPosition(5, QTextCursor::KeepAnchor);
    e->RichEdit1->setTextCursor(c);
    e->BoldButton->click();
    e->CenterAlignButton->click();
    e->FontSizeComboBox->setCurrentText(QStringLiteral("14"));
    e->FontSizeChange(QStringLiteral("14"));
    e->FontSizeChange(QStringLiteral("12,5"));   // not a whole number: nothing
    caretAt(e, 0, 2);
    EXPECT_EQ(e->RichEdit1->textCursor().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(e->RichEdit1->textCursor().charFormat().fontPointSize(), 14);
    EXPECT_TRUE(e->BoldButton->isChecked());
    EXPECT_TRUE(e->CenterAlignButton->isChecked());
    EXPECT_EQ(e->FontSizeComboBox->currentText(), QStringLiteral("14"));
    caretAt(e, 1, 2);
    EXPECT_FALSE(e->BoldButton->isChecked());
    EXPECT_TRUE(e->LeftAlignButton->isChecked());
    // While the toolbar follows the selection its actions do nothing.
    e->Updating = true;
    // The caret is in the second line, which is not bold. If the guard failed, merely showing a
    // state in the toolbar would format the text.
    e->BoldClick(true);
    e->Updating = false;
    EXPECT_NE(e->RichEdit1->textCursor().charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Editors, IndentsBulletsAndTheStatusBar)
{
    RichTextEditor* e = words()->Editor;
    typeLines(e, {QStringLiteral("egy"), QStringLiteral("kettő"), QStringLiteral("három négy öt")});
    caretAt(e, 0, 1);
    e->IdentIncButton->click();
    e->IdentIncButton->click();
    EXPECT_EQ(e->firstIndent(), 20);
    // Indents are in points and the ruler in pixels, 4/3 to a point, after an offset of 2: 20
    // points give 26.67, cut to 26, so the mark stands at 28.
    EXPECT_EQ(e->Ruler->FirstMarkLeft, int(20 * 4.0 / 3) + 2);
    e->IdentDecButton->click();
    EXPECT_EQ(e->firstIndent(), 10);
    e->IdentDecButton->click();
    EXPECT_EQ(e->firstIndent(), 0);
    // A step is 10 points, so taking one from 9 would give a negative indent.
    e->setIndents(9, 0);
    e->IdentDecButton->click();   // 9 points or less: unchanged
    EXPECT_EQ(e->firstIndent(), 9);

    caretAt(e, 1, 3);
    e->BulletsButton->click();
    EXPECT_EQ(e->RichEdit1->document()->findBlockByNumber(1).text(), QStringLiteral("• kettő"));
    EXPECT_EQ(e->leftIndent(), 10);
    // The caret keeps its number, not its letter: the inserted "• " shifts the text by two, so
    // position 7 comes after "• k" and no longer after "ket".
    EXPECT_EQ(e->RichEdit1->textCursor().position(), QStringLiteral("egy\n").size() + 3);   // the former position

    caretAt(e, 2, 5);
    // The line is counted from 1 and the column from 0, each padded to four places.
    EXPECT_EQ(e->StatusPosition->text(), QStringLiteral(" Sor:   3   Oszlop:   5"));

    // The ruler: a first-line mark dropped 40 pixels right sets 30 points.
    caretAt(e, 2, 0);
    e->setIndents(0, 0);
    // With no indent the mark stands at 2, so the pointer ends at 2 + 5 + 40 = 47. Less 6 that is
    // 41 pixels, times 0.75 is 30.75, cut to 30.
    ASSERT_TRUE(e->Ruler->press(e->Ruler->FirstMarkLeft + 1));
    e->Ruler->move(e->Ruler->FirstMarkLeft + 5 + 40);
    e->Ruler->release();
    EXPECT_EQ(e->firstIndent(), int((42 + 5 - 6) * 0.75));
}

TEST_F(Editors, SectionNumbersGoOnAcrossTemplatesAndEnterStartsTheNext)
{
    auto* w = words();
    RichTextEditor* e = w->Editor;
    typeLines(e, {QStringLiteral("Tárgy"), QStringLiteral("Díj"), QStringLiteral("Fizetés")});
    // The button is a toggle. Without the second click it would stay down, and the next line's
    // click would release it instead of numbering.
    for (int line = 0; line < 3; ++line) {
        caretAt(e, line, 0);
        e->NumberingButton->click();   // down: numbers the line
        e->NumberingButton->click();   // up
    }
    EXPECT_EQ(e->RichEdit1->toPlainText(), QStringLiteral("1. Tárgy\n2. Díj\n3. Fizetés"));
    // The other template in the same editor: the counter goes on.
    const QString path = dir.filePath(QStringLiteral("szerzodes1_2.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Hat\\'e1ly\\par}");
    f.close();
    w->TemplateFileName = path;
    ASSERT_TRUE(w->LoadTemplate());
    caretAt(e, 0, 0);
    // Three numbers were given before the load, so this line gets 4: loading a template leaves
    // SectionCounter alone.
    e->NumberingButton->click();
    EXPECT_EQ(e->RichEdit1->document()->firstBlock().text(), QStringLiteral("4. Hatály"));
    // Enter while the button is down: the next number starts the new line.
    caretAt(e, 0, QStringLiteral("4. Hatály").size());
    QTest::keyClick(e->RichEdit1, Qt::Key_Return);
    EXPECT_EQ(e->RichEdit1->toPlainText(), QStringLiteral("4. Hatály\n5. "));
    // Holds the next number to give, not the last one given: 4 and 5 are used.
    EXPECT_EQ(e->SectionCounter, 6);
    e->NumberingButton->click();
    EXPECT_FALSE(e->SkipNumbering);
}

TEST_F(Editors, TemplateEditorSavesToItsFileAndAsksBeforeLosingChanges)
{
    auto* w = words();
    w->TemplateFileName.clear();
    typeLines(w->Editor, {QStringLiteral("szöveg")});
    EXPECT_TRUE(w->ToolButtonSaveClick());   // no file name: nothing, no message
    EXPECT_TRUE(messages().isEmpty());

    const QString path = dir.filePath(QStringLiteral("szerzodes1_1.rtf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 r\\'e9gi\\par}");
    f.close();
    w->TemplateFileName = path;
    ASSERT_TRUE(w->LoadTemplate());
    // After loading, the caret is at the start, so "új " comes before the loaded text.
    w->Editor->RichEdit1->textCursor().insertText(QStringLiteral("új "));
    w->ToolButtonSave->click();
    EXPECT_EQ(readBack(path), QStringLiteral("új régi"));
    EXPECT_TRUE(messages().isEmpty());

    // Closing with changes: "Igen" saves them, "Nem" drops them.
    const struct {
        int answer;
        // What the file holds after the close. Both entries are equal because "Nem" must leave the
        // file as the "Igen" pass wrote it, so the order of the entries matters.
        QString file;
    } closes[] = {{ui::Dialogs::Yes, QStringLiteral("még új régi")}, {ui::Dialogs::No, QStringLiteral("még új régi")}};
    for (const auto& c : closes) {
        w->show();
        w->Editor->RichEdit1->moveCursor(QTextCursor::Start);
        w->Editor->RichEdit1->textCursor().insertText(c.answer == ui::Dialogs::Yes ? QStringLiteral("még ")
                                                                                  : QStringLiteral("elvész "));
        script.clear();
        script.answerNext(c.answer);
        w->close();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("A szöveg megváltozott. Kívánja menteni?")});
        EXPECT_EQ(readBack(path), c.file);
    }

    // A save that cannot be made says so and keeps the text.
    w->TemplateFileName = dir.filePath(QStringLiteral("nincs/szerzodes1_1.rtf"));
    script.clear();
    // The directory "nincs" was never created, so the file cannot be opened for writing. The
    // failure shows in the return value and in one message.
    EXPECT_FALSE(w->ToolButtonSaveClick());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("nem menthető")));
}

TEST_F(Editors, QuestionnaireNamesItsFiles)
{
    // Only a name without an extension gets .rtf. The second case has a dot in its directory
    // alone, so the test for an extension must look at the last path part.
    const struct {
        QString chosen, saved;
    } cases[] = {
        {QStringLiteral("/k/kerdoiv"), QStringLiteral("/k/kerdoiv.rtf")},
        {QStringLiteral("/k/v1.2/kerdoiv"), QStringLiteral("/k/v1.2/kerdoiv.rtf")},
        {QStringLiteral("/k/kerdoiv.rtf"), QStringLiteral("/k/kerdoiv.rtf")},
        {QStringLiteral("/k/kerdoiv.txt"), QStringLiteral("/k/kerdoiv.txt")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers::TFormEgyeb_Kerdoiv::SaveName(c.chosen), c.saved) << c.chosen.toStdString();
}

TEST_F(Editors, NewPageAsksOnlyForAFullEditorAndKeepsTheTextWhenTheSaveIsCancelled)
{
    auto* f = questionnaires();
    EXPECT_TRUE(f->Editor->isEmpty());   // every opening starts empty
    f->ToolButton4->click();             // empty: no question
    EXPECT_TRUE(messages().isEmpty());

    typeLines(f->Editor, {QStringLiteral("1. kérdés")});
    script.answerNext(ui::Dialogs::No);
    f->ToolButton4->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A dokumentum nem üres. Kívánja menteni?")});
    EXPECT_TRUE(f->Editor->isEmpty());

    typeLines(f->Editor, {QStringLiteral("2. kérdés")});
    script.answerNext(ui::Dialogs::Yes);   // then the save dialog is cancelled
    f->ToolButton4->click();
    EXPECT_EQ(f->Editor->RichEdit1->toPlainText(), QStringLiteral("2. kérdés"));

    script.answerNext(ui::Dialogs::Yes);
    // One answer for the question and one for the save dialog it leads to. "uj" has no extension,
    // so the file becomes uj.rtf.
    script.answerNextFile(dir.filePath(QStringLiteral("uj")));
    f->ToolButton4->click();
    EXPECT_TRUE(f->Editor->isEmpty());
    EXPECT_EQ(readBack(dir.filePath(QStringLiteral("uj.rtf"))), QStringLiteral("2. kérdés"));

    // Opened again, it is empty again.
    typeLines(f->Editor, {QStringLiteral("marad?")});
    f->close();
    f = questionnaires();
    EXPECT_TRUE(f->Editor->isEmpty());
}

TEST_F(Editors, QuestionnairePrintsWithOrWithoutTheHeader)
{
    auto* f = questionnaires();
    typeLines(f->Editor, {QStringLiteral("Munkavállalói kérdőív"), QStringLiteral("1. Dohányzik?")});
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "header" : "no header");
        f->CheckBox1->setChecked(header);
        const report::Document doc = f->PrepareReport();
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList texts = doc.pages.front().texts();
        // The header joins the service's postcode, town and street into one line; the nine-digit
        // identifier comes from the user's row. All four texts vanish together.
        EXPECT_EQ(texts.contains(QStringLiteral("Üzemorvosi Kft.")), header);
        EXPECT_EQ(texts.contains(QStringLiteral("1011, Budapest, Orvos utca 2.")), header);
        EXPECT_EQ(texts.contains(QStringLiteral("1234567")), header);
        EXPECT_EQ(texts.contains(QStringLiteral("Kilencjegyű azonosító: 123456789")), header);
        EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("1. Dohányzik?")));
        const report::Item* body = nullptr;
        for (const report::Item& it : doc.pages.front().items)
            if (it.kind == report::ItemKind::RichText)
                body = &it;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->rect.top() < 25, !header);   // without the header the text starts at the top
    }
    // An empty editor prints the header alone.
    f->Editor->clear();
    f->CheckBox1->setChecked(true);
    EXPECT_TRUE(f->PrepareReport().pages.front().texts().contains(QStringLiteral("Üzemorvosi Kft.")));
}

TEST_F(Editors, QuestionnaireOpenNamesWhatItCannotKeepAndSurvivesAMissingFile)
{
    auto* f = questionnaires();
    const QString path = dir.filePath(QStringLiteral("regi.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The reader drops the WMF picture and keeps the text around it. That leaves two spaces side
    // by side, which simplified() folds into one before comparing.
    file.write("{\\rtf1 Eleje {\\pict\\wmetafile8 0102} v\\'e9ge\\par}");
    file.close();
    script.answerNextFile(path);
    f->ToolButtonOpen->click();
    EXPECT_EQ(f->Editor->RichEdit1->toPlainText().simplified(), QStringLiteral("Eleje vége"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("WMF kép")));

    script.clear();
    // The file does not exist. The failed open must leave the text of the earlier one in the
    // editor.
    script.answerNextFile(dir.filePath(QStringLiteral("nincs.rtf")));
    f->ToolButtonOpen->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("nem olvasható")));
    EXPECT_EQ(f->Editor->RichEdit1->toPlainText().simplified(), QStringLiteral("Eleje vége"));
}

TEST_F(Editors, PdfListShowsTheFolderAndRendersTheChosenFile)
{
    // A PDF made by the report engine, and a file that only looks like one.
    report::Report r;
    r.addBand(report::BandKind::Title, 20).addText(QStringLiteral("Kérdőív PDF"), {0, 0, 100, 10});
    ASSERT_TRUE(r.prepare().writePdf(dir.filePath(QStringLiteral("kerdoiv.pdf"))));
    QFile fake(dir.filePath(QStringLiteral("hibas.pdf")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("nem pdf");
    fake.close();
    // The unnamed QFile closes at the end of the statement and leaves an empty file, which the
    // list must pass over for its extension.
    QFile(dir.filePath(QStringLiteral("mas.rtf"))).open(QIODevice::WriteOnly);

    auto* f = app.forms().form<registers::TFormEgyeb_Kerdoiv_2>(QStringLiteral("TFormEgyeb_Kerdoiv_2"));
    f->Folder = dir.path();
    f->ensureCreated();
    f->show();
    // Selected by extension, not by content: hibas.pdf is listed though it is no PDF.
    ASSERT_EQ(f->FileListBox->count(), 2);
    EXPECT_EQ(f->FileListBox->item(0)->text(), QStringLiteral("hibas.pdf"));
    EXPECT_EQ(f->FileListBox->item(1)->text(), QStringLiteral("kerdoiv.pdf"));

    f->ShowFile(dir.filePath(QStringLiteral("kerdoiv.pdf")));
    ASSERT_EQ(f->Pages.size(), 1);
    const QImage page = f->Pages.front()->pixmap().toImage();
    EXPECT_GT(page.height(), page.width());   // an A4 page, portrait
    bool ink = false;
    // Looks only at the top quarter, where the title band prints, and both loops stop at the first
    // dark pixel.
    for (int y = 0; y < page.height() / 4 && !ink; ++y)
        for (int x = 0; x < page.width() && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 128;
    EXPECT_TRUE(ink) << "the title is drawn near the top";

    f->ShowFile(dir.filePath(QStringLiteral("hibas.pdf")));
    // Still one entry: showing a file replaces the pages of the one before, and an unreadable file
    // leaves a single page without a picture.
    ASSERT_EQ(f->Pages.size(), 1);
    EXPECT_TRUE(f->Pages.front()->pixmap().isNull());
}

} // namespace

namespace {

TEST_F(Editors, QuestionnaireHelpAndEscape)
{
    clienttest::StubForm* help = stub(QStringLiteral("TFormHelpWin"));
    auto* f = questionnaires();
    f->ToolButton6->click();
    EXPECT_EQ(help->shown, 1);
    EXPECT_EQ(help->property("HelpTopic").toInt(), 54);
    help->close();
    // The help form was shown over this one, so the questionnaire is made active again before the
    // editor takes the focus and gets the key.
    QApplication::setActiveWindow(f);
    f->Editor->RichEdit1->setFocus();
    QTest::keyClick(f->Editor->RichEdit1, Qt::Key_Escape);   // the form sees the key before the editor
    EXPECT_FALSE(f->isVisible());
}

} // namespace
