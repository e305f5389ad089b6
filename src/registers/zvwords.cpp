/*
 * A window around one RichTextEditor for editing the file named by TemplateFileName. That name has
 * to be set before LoadTemplate, and both saving and closing read it again. While it is empty,
 * neither of them writes or asks anything. On closing, the editor's modified flag decides whether
 * the user is asked to save.
 */
#include "registers/zvwords.h"

#include "registers/richtexteditor.h"

#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace registers {

TFormWords::TFormWords(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormWords"));
    setWindowTitle(QStringLiteral("Minta szövegek szerkesztése"));
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new RichTextEditor(this);
    layout->addWidget(Editor);
    ToolButtonSave = Editor->addLeadingButton("ToolButtonSave", QStringLiteral("Mentés"), QStringLiteral("File mentése"));
    connect(ToolButtonSave, &QToolButton::clicked, this, [this] { ToolButtonSaveClick(); });
}

bool TFormWords::LoadTemplate()
{
    QString why;
    if (!Editor->loadFile(TemplateFileName, &why)) {
        ui::Dialogs::message(QStringLiteral("A(z) %1 állomány nem olvasható: %2").arg(TemplateFileName, why));
        return false;
    }
    return true;
}

// True means the caller may go on, not that a file was written: an empty TemplateFileName also
// gives true. onCloseBox passes the result on as its own.
bool TFormWords::ToolButtonSaveClick()
{
    if (TemplateFileName.isEmpty())
        return true;
    QString why;
    if (!Editor->saveFile(TemplateFileName, &why)) {
        ui::Dialogs::message(QStringLiteral("A(z) %1 állomány nem menthető: %2").arg(TemplateFileName, why));
        return false;
    }
    return true;
}

bool TFormWords::onCloseBox()
{
    if (!Editor->isModified() || TemplateFileName.isEmpty())
        return true;
    const int answer = ui::Dialogs::messageBox(QStringLiteral("A szöveg megváltozott. Kívánja menteni?"),
                                               QStringLiteral("Mentés"), ui::Dialogs::Buttons::YesNo,
                                               ui::Dialogs::Icon::Question);
    if (answer != ui::Dialogs::Yes) {
        // Any answer but Yes drops the edits. Clearing the flag keeps a later close from asking
        // about the same text again.
        Editor->RichEdit1->document()->setModified(false);
        return true;
    }
    return ToolButtonSaveClick();   // a failed save keeps the form open with the text
}

} // namespace registers
