/*
 * One application-wide event filter makes the focused entry of a window take its typed text before
 * a button there acts. Each entry registers its text box with guardTypedText. A left press or
 * shortcut on an enabled button then runs the box's take function, and a refusal swallows the
 * event. When an entry's check on leaving refuses during a focus change, leavingRefused flags the
 * press that caused it. The filter then swallows that press unless the button discards typed text.
 */
#include "common/controls/entry/TypedTextGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

const char* const kDiscardsTypedText = "discardsTypedText";

class TypedTextFilter : public QObject
{
public:
    using QObject::QObject;

    static TypedTextFilter* instance()
    {
        // A QPointer, so a filter deleted along with the application reads as null and the next
        // call makes a new one when an application exists.
        static QPointer<TypedTextFilter> filter;
        if (!filter && qApp) {
            filter = new TypedTextFilter(qApp);
            qApp->installEventFilter(filter);
        }
        return filter;
    }

    // Each registered text box mapped to its take function; the entry is removed when the box is
    // destroyed.
    QHash<const QWidget*, std::function<bool()>> boxes;
    // The focus change of the press being delivered was refused by the entry it left.
    bool pressRefused = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if ((!press && type != QEvent::Shortcut) || !watched->isWidgetType())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool discards = button && button->property(kDiscardsTypedText).toBool();
        // Checked before the button tests, so a flagged press is swallowed on any widget; the
        // first receiver clears the flag.
        if (press && pressRefused) {
            pressRefused = false;
            return !discards;
        }
        if (!button || discards || !button->isEnabled())
            return false;
        if (press && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // Returning true swallows the press or shortcut, so a refusal stops the button from
        // acting.
        return !takeFocusedEntry(button);
    }

private:
    bool takeFocusedEntry(const QWidget* button) const
    {
        const QWidget* focus = QApplication::focusWidget();
        // With no focus, the button itself focused, or the focus in another window, there is
        // nothing to take and the button acts.
        if (!focus || focus == button || focus->window() != button->window())
            return true;
        const auto it = boxes.constFind(focus);
        return it == boxes.constEnd() || it.value()();
    }
};

} // namespace

void guardTypedText(QWidget* box, std::function<bool()> take)
{
    TypedTextFilter* filter = TypedTextFilter::instance();
    if (!filter || !box)
        return;
    filter->boxes.insert(box, std::move(take));
    QObject::connect(box, &QObject::destroyed, filter, [filter, box] { filter->boxes.remove(box); });
}

void leavingRefused(Qt::FocusReason reason)
{
    TypedTextFilter* filter = TypedTextFilter::instance();
    if (!filter || reason != Qt::MouseFocusReason)
        return;
    // The press is delivered right after its focus change; nothing later is meant.
    filter->pressRefused = true;
    // Cleared on the next event-loop pass if no press has arrived by then.
    QTimer::singleShot(0, filter, [filter] { filter->pressRefused = false; });
}

void setDiscardsTypedText(QAbstractButton* button)
{
    button->setProperty(kDiscardsTypedText, true);
    // The button keeps Tab focus only if its policy already had it.
    button->setFocusPolicy((button->focusPolicy() & Qt::TabFocus) != 0 ? Qt::TabFocus : Qt::NoFocus);
}
