#include "common/controls/entry/KeptMark.h"

#include "common/controls/entry/UpDown.h"
#include "common/controls/entry/ctrVar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPalette>

namespace {

const char* const kMark = "keptMark";
const char* const kWatched = "keptMarkWatched";
const char* const kPalette = "keptMarkPalette";
const QColor kPurple(128, 0, 128);   // as an entry shows a kept value

// Every way a user chooses on the control, the value it shows included, runs chosen (in
// context's life): typed text and a spinner's step in an entry or picker, a click on a box or
// button (on any option of a button's group), a row chosen in a list.
template <typename F>
void connectChoices(QWidget* control, QObject* context, F chosen)
{
    if (auto* entry = qobject_cast<ctrVar*>(control)) {
        QObject::connect(entry->Txt_Ctr(), &QLineEdit::textEdited, context, chosen);
        QObject::connect(entry->UD_Ctr(), &UpDown::stepped, context, chosen);
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // A click on a partly ticked box ticks it; the box has two states from then on.
        QObject::connect(box, &QAbstractButton::clicked, context, chosen);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (QButtonGroup* group = button->group())
            QObject::connect(group, &QButtonGroup::buttonClicked, context, chosen);
        else
            QObject::connect(button, &QAbstractButton::clicked, context, chosen);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QObject::connect(list, &QComboBox::activated, context, chosen);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // Typed text, even the text shown, and a step that moves the value.
        if (auto* text = spin->findChild<QLineEdit*>())
            QObject::connect(text, &QLineEdit::textEdited, context, chosen);
        if (auto* picker = qobject_cast<QDateTimeEdit*>(spin))
            QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, context, chosen);
    }
}

// Every way a user chooses on the control takes the mark off.
void watchChoices(QWidget* control)
{
    if (control->property(kWatched).toBool())
        return;
    control->setProperty(kWatched, true);
    connectChoices(control, control, [control] { clearKeptMark(control); });
}

} // namespace

void markKept(QWidget* control, const QString& keptText)
{
    if (!control)
        return;
    markKeptShown(control, keptText);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
}

void markKeptShown(QWidget* control, const QString& keptText)
{
    if (!control)
        return;
    watchChoices(control);
    if (!keptUnchosen(control))
        control->setProperty(kPalette, QVariant::fromValue(control->palette()));
    control->setProperty(kMark, keptText);
    control->setToolTip(QStringLiteral("kept: ") + keptText);
    QPalette pal = control->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, kPurple);
        pal.setColor(group, QPalette::WindowText, kPurple);
        pal.setColor(group, QPalette::ButtonText, kPurple);
    }
    control->setPalette(pal);
    // An entry colours its own text.
    if (auto* entry = qobject_cast<ctrVar*>(control)) {
        entry->setColor(kPurple.red() | (kPurple.green() << 8) | (kPurple.blue() << 16));
        entry->Txt_Ctr()->setToolTip(control->toolTip());
    }
}

void clearKeptMark(QWidget* control)
{
    if (!control || !keptUnchosen(control))
        return;
    control->setProperty(kMark, QVariant());
    control->setToolTip(QString());
    control->setPalette(control->property(kPalette).value<QPalette>());
    control->setProperty(kPalette, QVariant());
    if (auto* entry = qobject_cast<ctrVar*>(control))
        entry->Txt_Ctr()->setToolTip(QString());
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // Partly ticked only while marked: a box cleared of its mark without a click shows ticked.
        if (box->checkState() == Qt::PartiallyChecked)
            box->setCheckState(Qt::Checked);
        box->setTristate(false);
    }
}

bool keptUnchosen(const QWidget* control)
{
    return control && control->property(kMark).isValid();
}

void whenKeptChosen(QWidget* control, QObject* context, const std::function<void()>& onChoice)
{
    if (!control || control->property(kWatched).toBool())
        return;
    connectChoices(control, context, [control, onChoice] {
        if (keptUnchosen(control))
            onChoice();
    });
}
