#pragma once
#include "platform/ui/form.h"

class QToolButton;

namespace registers {

class RichTextEditor;

// "Minta szövegek szerkesztése": the editor of the contract templates. The
// contract form sets TemplateFileName, loads the file (LoadTemplate) and
// shows the form; the save button writes the text back to that file.
class TFormWords : public ui::Form {
    Q_OBJECT
public:
    explicit TFormWords(QWidget* parent = nullptr);

    QString TemplateFileName;
    RichTextEditor* Editor = nullptr;
    QToolButton* ToolButtonSave = nullptr;

    // Loads TemplateFileName into the editor; false (the user told) when it cannot be read.
    bool LoadTemplate();
    // Writes the editor to TemplateFileName when it is set; false (the user told) when that fails.
    bool ToolButtonSaveClick();

protected:
    // Unsaved changes are offered for saving before the form closes.
    bool onCloseBox() override;
};

} // namespace registers
