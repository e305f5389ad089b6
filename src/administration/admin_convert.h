#pragma once
// The old-version import wizard: step 1 chooses between the full import and
// the selective import, step 2 takes the old data folder and the catalogue
// choices, step 3 runs the full import (administration/legacyimport.h).
// Borderless windows centred on the screen, each with the wizard's title and
// picture.
#include "platform/ui/form.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace core { class App; }
namespace ui { class TDirectoryDialog; }

namespace administration {

// The wizard's picture, drawn here: an old table file passing into the database.
QPixmap wizardPicture(const QSize& size);

// Names the maps that pair no field (LegacyImporter::unpairedMaps) and asks
// whether the import goes on without their tables; true with none to name.
bool ConfirmUnpairedMaps(const QStringList& maps);

// The frame the three steps share: title bar, picture on the left, the
// step's own contents on the right; Esc closes.
class WizardForm : public ui::Form {
    Q_OBJECT
public:
    explicit WizardForm(core::App& app, QWidget* parent = nullptr);

protected:
    // The step's contents go into this layout.
    QVBoxLayout* body() const { return m_body; }
    void buildFrame();
    void setFrameStyle();
    bool onKeyPress(QKeyEvent* event) override;
    void onShow() override;

    core::App& m_app;

private:
    QVBoxLayout* m_body = nullptr;
};

class TFormAdmin_Convert : public WizardForm {
    Q_OBJECT
public:
    explicit TFormAdmin_Convert(core::App& app, QWidget* parent = nullptr);

    QLabel* Memo1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QToolButton* SpeedButtonCopy = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;

    void SpeedButtonCopyClick();

protected:
    void onCreate() override;
};

class TFormAdmin_Convert_2 : public WizardForm {
    Q_OBJECT
public:
    explicit TFormAdmin_Convert_2(core::App& app, QWidget* parent = nullptr);

    QLineEdit* EditDir = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QToolButton* SpeedButtonCopy = nullptr;
    QToolButton* SpeedButtonCancel = nullptr;
    ui::TDirectoryDialog* DirectoryDialog = nullptr;

    void SpeedButton2Click();
    void SpeedButtonCopyClick();

protected:
    void onCreate() override;
};

class TFormAdmin_Convert_All : public WizardForm {
    Q_OBJECT
public:
    explicit TFormAdmin_Convert_All(core::App& app, QWidget* parent = nullptr);

    QLabel* LabelNotice = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QToolButton* SpeedButtonOk = nullptr;
    QTimer* Timer1 = nullptr;

    // The run itself (the timer's event): public so that tests run it at once.
    void Timer1Timer();

protected:
    void onCreate() override;
    void onShow() override;

private:
    void repaintProgress();
};

} // namespace administration
