/*
 * Builds the pieces the parameter windows share: entry boxes that select their text when focused,
 * a fixed-size dialog frame, and an Apply/Done button pair with the row that holds it.
 */
#include "gen1/configurators/j5w/WindowParts.h"

#include "common/controls/window/CaptionRoom.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace j5w {

namespace {
// On focus-in it queues selectAll for the next event-loop pass, after the edit's own focus
// handling has placed the cursor and would otherwise clear the selection; returning false still
// delivers the event.
class SelectOnEntry : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};
} // namespace

QLineEdit* makeEntryBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaximumWidth(90);
    // Zero leaves Qt's default length.
    if (maxLength)
        edit->setMaxLength(maxLength);
    // Parented to the edit, the filter is deleted with it.
    edit->installEventFilter(new SelectOnEntry(edit));
    return edit;
}

void makeFixedDialog(QWidget* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A window as narrow as its rows would cut its caption ("Alarm/Re... it Option").
    keepCaptionWhole(dialog);
}

ApplyDone makeApplyDone(QWidget* parent)
{
    ApplyDone b;
    b.apply = new QPushButton(QStringLiteral("Apply"), parent);
    b.apply->setObjectName(QStringLiteral("butApply"));
    b.exit = new QPushButton(QStringLiteral("Done"), parent);
    b.exit->setObjectName(QStringLiteral("butExit"));
    // Without auto-default, Enter in an entry box presses neither button.
    b.apply->setAutoDefault(false);
    b.exit->setAutoDefault(false);
    return b;
}

void addApplyDoneRow(QBoxLayout* layout, const ApplyDone& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.apply);
    row->addWidget(buttons.exit);
    layout->addLayout(row);
}

} // namespace j5w
