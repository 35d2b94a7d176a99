#include "common/controls/entry/KeptMark.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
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

// Every way a user chooses on the control takes the mark off.
void watchChoices(QWidget* control)
{
    if (control->property(kWatched).toBool())
        return;
    control->setProperty(kWatched, true);
    const auto chosen = [control] { clearKeptMark(control); };
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // A click on a partly ticked box ticks it; the box has two states from then on.
        QObject::connect(box, &QAbstractButton::clicked, box, chosen);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, button, chosen);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QObject::connect(list, &QComboBox::activated, list, chosen);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // Typed text, even the text shown, and a step that moves the value.
        if (auto* text = spin->findChild<QLineEdit*>())
            QObject::connect(text, &QLineEdit::textEdited, spin, chosen);
        if (auto* picker = qobject_cast<QDateTimeEdit*>(spin))
            QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, picker, chosen);
    }
}

} // namespace

void markKept(QWidget* control, const QString& keptText)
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
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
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
