/*
 * Builds a floating panel of print choices over a form and passes the user's choice to routines
 * the form supplies. The constructor creates the controls, watches the form for resizes and leaves
 * the panel hidden. Popup sizes and shows it; Start hands the panel itself to onStart, which reads
 * the choice back through CheckedIndex or IsChecked. Start button clicks and shortcut keys run
 * through Guarded, while a direct call of Start lets exceptions through.
 */
#include "core/printpanel.h"

#include "core/recordlist.h"
#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace core {

TPanelPrinterCenter::TPanelPrinterCenter(QWidget* form, ChoiceKind kind, const QStringList& captions)
    : QFrame(form), Kind(kind)
{
    setObjectName(QStringLiteral("PanelPrinterCenter"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    LabelTitle = new QLabel(QStringLiteral("Nyomtatási vezérlő"), this);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    SpeedButtonClose = ui::speedButton(this, QStringLiteral("SpeedButtonClose"), QStringLiteral("X"),
                                       QStringLiteral("Ablak bezárása"));
    head->addWidget(LabelTitle, 1);
    head->addWidget(SpeedButtonClose);
    column->addLayout(head);

    // Button ids in the group equal the caption indices; tick boxes get no group and stay
    // independent.
    auto* group = kind == Radio ? new QButtonGroup(this) : nullptr;
    for (int i = 0; i < captions.size(); ++i) {
        QAbstractButton* b = kind == Radio ? static_cast<QAbstractButton*>(new QRadioButton(captions[i], this))
                                           : static_cast<QAbstractButton*>(new QCheckBox(captions[i], this));
        // Object names count from 1, indices from 0: choice 0 is RadioButton1 or CheckBox1.
        b->setObjectName(QStringLiteral("%1%2").arg(kind == Radio ? QStringLiteral("RadioButton")
                                                                  : QStringLiteral("CheckBox"))
                             .arg(i + 1));
        if (group)
            group->addButton(b, i);
        auto* row = new QHBoxLayout;
        row->addWidget(b);
        row->addStretch();
        column->addLayout(row);
        m_rows << row;
        Choices << b;
    }
    // With one radio button set from the start, CheckedIndex gives -1 only for an empty caption
    // list.
    if (kind == Radio && !Choices.isEmpty())
        Choices.first()->setChecked(true);
    // Added while still empty, so that later option controls land between the choices and the
    // button bar.
    m_options = new QVBoxLayout;
    column->addLayout(m_options);

    auto* bar = new QHBoxLayout;
    if (kind == Tick) {
        SpeedButtonAll = ui::speedButton(this, QStringLiteral("SpeedButtonAll"), QStringLiteral("Mind"));
        SpeedButtonNone = ui::speedButton(this, QStringLiteral("SpeedButtonNone"), QStringLiteral("Egyik sem"));
        bar->addWidget(SpeedButtonAll);
        bar->addWidget(SpeedButtonNone);
        connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { SetAll(true); });
        connect(SpeedButtonNone, &QToolButton::clicked, this, [this] { SetAll(false); });
    }
    bar->addStretch();
    SpeedButtonStart = ui::speedButton(this, QStringLiteral("SpeedButtonStart"), QStringLiteral("Nyomtatás indítása"));
    bar->addWidget(SpeedButtonStart);
    column->addLayout(bar);

    connect(SpeedButtonStart, &QToolButton::clicked, this, [this] { Guarded([this] { Start(); }); });
    connect(SpeedButtonClose, &QToolButton::clicked, this, &QWidget::hide);
    form->installEventFilter(this);
    hide();
}

QBoxLayout* TPanelPrinterCenter::ChoiceRow(int index) const
{
    // An index out of range gives a null pointer.
    return m_rows.value(index);
}

int TPanelPrinterCenter::CheckedIndex() const
{
    // With tick boxes this finds only the first ticked one; use IsChecked for each of them.
    for (int i = 0; i < Choices.size(); ++i)
        if (Choices[i]->isChecked())
            return i;
    return -1;
}

bool TPanelPrinterCenter::IsChecked(int index) const
{
    return index >= 0 && index < Choices.size() && Choices[index]->isChecked();
}

void TPanelPrinterCenter::SetChecked(int index, bool on)
{
    // An index out of range is ignored. Switching off the checked radio button has no effect, as
    // its group is exclusive.
    if (index >= 0 && index < Choices.size())
        Choices[index]->setChecked(on);
}

void TPanelPrinterCenter::SetAll(bool on)
{
    for (QAbstractButton* b : std::as_const(Choices))
        b->setChecked(on);
}

void TPanelPrinterCenter::Popup()
{
    // Must come first: the panel's size is used both for growing the form and in Centre.
    adjustSize();
    // A form smaller than the panel grows to hold it, within the screen.
    if (auto* form = qobject_cast<ui::Form*>(parentWidget())) {
        // Width and height grow separately: a 400x600 form with a 500x300 panel needs 500x600,
        // then cut to the room on screen.
        const QSize need = form->size().expandedTo(size()).boundedTo(form->roomOnScreen());
        if (need != form->size())
            form->resize(need);
    }
    Centre();
    show();
    raise();
}

void TPanelPrinterCenter::Start()
{
    // Hiding comes before the routine, so the panel is gone even when onStart throws or is unset.
    if (HideBeforePrint)
        hide();
    if (onStart)
        onStart(*this);
}

void TPanelPrinterCenter::Centre()
{
    const QWidget* form = parentWidget();
    if (!form)
        return;
    // The form's formula, moved in where it would put a part of the panel
    // (its start button, say) past the form's edge.
    const int left = (form->width() - 785) / 2 + 240;
    // A 985x700 form gives left 100 + 240 = 340 and top 100 + 80 = 180.
    const int top = (form->height() - 500) / 2 + 80;
    // On a form 600 wide, left is 148, but a panel 500 wide is moved back to 100. The inner qMax
    // keeps the upper bound from going negative, so a panel larger than the form starts at 0.
    move(qBound(0, left, qMax(0, form->width() - width())), qBound(0, top, qMax(0, form->height() - height())));
}

bool TPanelPrinterCenter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Centre();
    // The resize is only observed, not consumed, so the form still handles it.
    return QFrame::eventFilter(watched, event);
}

bool HandlePrintKeys(QKeyEvent* event, TPanelPrinterCenter* panel, std::initializer_list<PrintKey> keys)
{
    // Without a panel, F12 is looked up in the list like other keys.
    if (event->key() == Qt::Key_F12 && panel) {
        panel->Popup();
        return true;
    }
    for (const PrintKey& k : keys)
        if (event->key() == k.key) {
            // The key counts as handled even when printing fails; only the first matching entry
            // runs.
            Guarded(k.print);
            return true;
        }
    return false;
}

} // namespace core
