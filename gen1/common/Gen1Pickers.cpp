/*
 * Keeps, for each date or time picker, the two record fields it stands for, with the stored values
 * and the user's edits held apart. showPicker fills a picker from shown(), takePicker records the
 * user's value through setShown, and written() gives what goes back: the edits once made, the
 * stored values until then. It also lists the ten setback and alarm pickers and derives their
 * field ranges.
 */
#include "gen1/common/Gen1Pickers.h"

#include "gen1/common/RecordLayouts.h"


#include <QDate>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {
// A leap year, so that 02/29 exists.
constexpr int kBaseYear = 2000;

// Because the year is a leap year, daysIn(2) is 29.
int daysIn(int month) { return QDate(kBaseYear, month, 1).daysInMonth(); }
} // namespace

PickerField::PickerField(bool isDate, int first, int second) : m_isDate(isDate), m_stored{first, second} {}

bool PickerField::storedValid() const
{
    // For example, 02/29 is valid, 02/30 is not, and month 0 fails before daysIn is reached.
    if (m_isDate)
        return m_stored[0] >= 1 && m_stored[0] <= 12 && m_stored[1] >= 1 && m_stored[1] <= daysIn(m_stored[0]);
    return m_stored[0] >= 0 && m_stored[0] <= 23 && m_stored[1] >= 0 && m_stored[1] <= 59;
}

int PickerField::shown(int part) const
{
    if (m_edited)
        return m_shown[part];
    if (m_isDate) {
        // Stored 13/32 shows as 12/31 and 02/30 as 02/29; a stored hour of 24 shows as 23.
        const int month = qBound(1, m_stored[0], 12);
        return part == 0 ? month : qBound(1, m_stored[1], daysIn(month));
    }
    return part == 0 ? qBound(0, m_stored[0], 23) : qBound(0, m_stored[1], 59);
}

void PickerField::setShown(int first, int second)
{
    m_shown[0] = first;
    m_shown[1] = second;
    // Once edited, both parts come from m_shown for shown() and written() alike.
    m_edited = true;
}

QString PickerField::listText() const
{
    // Both parts are zero-padded to two digits: date 1,5 gives "01/05" and time 7,5 gives "07:05".
    // An unedited month of 13 is written as "13", not clamped.
    return QStringLiteral("%1%2%3")
        .arg(written(0), 2, 10, QLatin1Char('0'))
        .arg(m_isDate ? QLatin1Char('/') : QLatin1Char(':'))
        .arg(written(1), 2, 10, QLatin1Char('0'));
}

QDateTimeEdit* newDatePicker(QWidget* parent, const QString& name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("MM/dd"));
    // The range is limited to the base year, so stepping wraps within months and days only.
    edit->setDateRange(QDate(kBaseYear, 1, 1), QDate(kBaseYear, 12, 31));
    edit->setDate(QDate(kBaseYear, 1, 1));
    return edit;
}

QDateTimeEdit* newTimePicker(QWidget* parent, const QString& name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setDate(QDate(kBaseYear, 1, 1));
    return edit;
}

void showPicker(QDateTimeEdit* picker, const PickerField& field)
{
    // Signals are blocked so filling the picker does not fire dateTimeChanged and run taken.
    const QSignalBlocker quiet(picker);
    if (field.isDate())
        picker->setDate(QDate(kBaseYear, field.shown(0), field.shown(1)));
    else
        picker->setTime(QTime(field.shown(0), field.shown(1)));
}

void takePicker(const QDateTimeEdit* picker, PickerField& field)
{
    if (field.isDate())
        field.setShown(picker->date().month(), picker->date().day());
    else
        field.setShown(picker->time().hour(), picker->time().minute());
}

namespace {
// Typing over a picker, or turning the wheel on it, is a choice even when the value stays the
// one shown: the key or the wheel is handled first, then the choice is taken.
class PickerChoice : public QObject
{
public:
    PickerChoice(QObject* parent, std::function<void()> taken) : QObject(parent), m_taken(std::move(taken)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is delivered to the picker first through event(), so its value changes before
        // taken runs; returning true stops a second delivery. A key that changes the value can
        // therefore run taken twice, once by dateTimeChanged and once here.
        if (event->type() == QEvent::Wheel || (event->type() == QEvent::KeyPress && choosing(*static_cast<QKeyEvent*>(event)))) {
            watched->event(event);
            m_taken();
            return true;
        }
        return false;
    }

private:
    static bool choosing(const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        default:
            // A digit counts as a choice; a control character, such as the one Ctrl+C produces,
            // does not.
            return !key.text().isEmpty() && key.text().at(0).isPrint();
        }
    }
    std::function<void()> m_taken;
};
} // namespace

void followPicker(QDateTimeEdit* picker, QObject* context, const std::function<void()>& taken)
{
    QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, context, taken);
    // The filter is parented to the picker and dies with it.
    picker->installEventFilter(new PickerChoice(picker, taken));
}

const std::array<SystemPicker, 10>& systemPickers()
{
    static const std::array<SystemPicker, 10> pickers{{
        {"SETBACK START DATE: ", true, 4},
        {"SETBACK START TIME: ", false, 6},
        {"SETBACK STOP DATE: ", true, 8},
        {"SETBACK STOP TIME: ", false, 10},
        {"ALARM TIME DAILY START: ", false, 12},
        {"ALARM TIME DAILY LENGTH: ", false, 14},
        {"ALARM TIME CALENDAR START DATE: ", true, 16},
        {"ALARM TIME CALENDAR START TIME: ", false, 18},
        {"ALARM TIME CALENDAR STOP DATE: ", true, 20},
        {"ALARM TIME CALENDAR STOP TIME: ", false, 22},
    }};
    return pickers;
}

QList<FieldRange> pickerFieldRanges(QChar letter, int shift)
{
    QList<FieldRange> ranges;
    for (const SystemPicker& p : systemPickers()) {
        QString label = QString::fromLatin1(p.listLabel).toLower();
        // "SETBACK START DATE: " becomes "setback start", and "SETBACK START TIME: " becomes
        // "setback start" too. "ALARM TIME DAILY LENGTH: " does not end in " time", so it stays
        // "alarm time daily length".
        label.chop(2);   // ": "
        if (p.isDate)
            label.chop(5);   // " date"
        else if (label.endsWith(QStringLiteral(" time")))
            label.chop(5);
        // With shift 1, the setback start date's month moves from field 4 to field 5.
        const int first = p.firstField + shift;
        if (p.isDate) {
            ranges.append({letter, first, label + QStringLiteral(" month"), 1, 12});
            // The day range is fixed at 1 to 31; monthField records which field holds its month.
            FieldRange day{letter, first + 1, label + QStringLiteral(" day"), 1, 31};
            day.monthField = first;
            ranges.append(day);
        } else {
            ranges.append({letter, first, label + QStringLiteral(" hour"), 0, 23});
            ranges.append({letter, first + 1, label + QStringLiteral(" minute"), 0, 59});
        }
    }
    return ranges;
}
