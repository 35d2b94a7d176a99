/*
 * Tracks which record fields the user edited. Each binding stores a control, its field keys and
 * bits, the state it showed when filled, and a worked flag. The flag is set by the control's
 * user-action signal. filled and refilled take a new filled state and clear the flag. edited gives
 * the keys of every binding that was worked or no longer shows its filled state. The helpers below
 * mark kept values: a red note, a box showing a long number whole, and a frame with no option
 * chosen.
 */
#include "gen1/configurators/krvsys0111/FieldControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

void FieldControls::bind(QWidget* control, const QList<FieldKey>& fields, qint64 bits)
{
    // The lambda keeps the index, not a pointer, because appending can move the entries; none is
    // ever removed.
    const qsizetype index = m_bound.size();
    // The state at binding serves as the filled state until filled or refilled runs.
    m_bound.append({control, fields, bits, stateOf(control), false});
    const auto worked = [this, index] { m_bound[index].worked = true; };
    // Only the user's own actions: the program's fills raise none of these (the pickers' are
    // blocked while they are filled).
    if (auto* e = qobject_cast<QLineEdit*>(control))
        connect(e, &QLineEdit::textEdited, this, worked);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        connect(b, &QAbstractButton::clicked, this, worked);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        connect(c, &QComboBox::activated, this, worked);
    else if (auto* d = qobject_cast<QDateTimeEdit*>(control))
        connect(d, &QDateTimeEdit::dateTimeChanged, this, worked);
}

void FieldControls::filled()
{
    for (Bound& b : m_bound) {
        b.filledState = stateOf(b.control);
        b.worked = false;
    }
}

void FieldControls::refilled(const QWidget* control)
{
    for (Bound& b : m_bound)
        if (b.control == control) {
            b.filledState = stateOf(b.control);
            b.worked = false;
        }
}

EditedFields FieldControls::edited() const
{
    EditedFields keys;
    // A binding counts when worked or when its state differs, so typing a box back to its filled
    // text still counts.
    for (const Bound& b : m_bound)
        if (b.worked || stateOf(b.control) != b.filledState)
            for (const FieldKey& k : b.fields)
                keys.insert(k, b.bits);
    return keys;
}

QVariant FieldControls::stateOf(const QWidget* control)
{
    // QCheckBox is tested before QAbstractButton so its tri-state survives; radio buttons give
    // their checked flag.
    if (const auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (const auto* c = qobject_cast<const QCheckBox*>(control))
        return int(c->checkState());
    if (const auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->isChecked();
    if (const auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentIndex();
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(control))
        return d->dateTime();
    // Any other control, or one already destroyed, gives an invalid QVariant, which never differs
    // from itself.
    return QVariant();
}

QLabel* newKeptLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblKept"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: red"));
    label->hide();
    return label;
}

void showKeptNote(QLabel* label, const QString& note)
{
    label->setText(note);
    label->setVisible(!note.isEmpty());
}

void setWholeText(QLineEdit* box, const QString& text)
{
    // The design's length comes back with the next text that fits it.
    const QVariant design = box->property("designLength");
    // The first call keeps the box's max length as its design length.
    const int length = design.isValid() ? design.toInt() : box->maxLength();
    box->setProperty("designLength", length);
    // Example: design 5 and text "123456" allow 6; a later "12" brings it back to 5.
    box->setMaxLength(std::max<int>(length, int(text.size())));
    box->setText(text);
}

void chooseNone(QRadioButton* option)
{
    // An exclusive group or auto-exclusive button refuses to uncheck its checked option, so
    // exclusivity is lifted around the uncheck.
    QButtonGroup* group = option->group();
    if (group)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
    if (group)
        group->setExclusive(true);
}
