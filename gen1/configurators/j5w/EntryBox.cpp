/*
 * Makes the centred, narrow line edits of the windows and editors. Each carries an event filter
 * that selects the whole text when the box takes the focus, so typing replaces the value.
 */
#include "gen1/configurators/j5w/EntryBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace j5w {

namespace {
class SelectOnEntry : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        // Returning false lets the line edit handle the focus event as usual.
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
    // A zero maxLength keeps QLineEdit's own default limit.
    if (maxLength)
        edit->setMaxLength(maxLength);
    // The filter is a child of the edit, so it is deleted with it.
    edit->installEventFilter(new SelectOnEntry(edit));
    return edit;
}

} // namespace j5w
