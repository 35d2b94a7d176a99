#pragma once
// The date ("MM/dd") and time ("HH:mm") pickers of the older configurators' system windows,
// each over two fields of a record (month and day, or hours and minutes). The text uses "/"
// and ":" in every locale; dates live in a leap year so 02/29 can be picked. A stored value
// no picker can show (month 0 or 13, day 0 or 32, 02/30, hour 24, minute 60) shows as the
// nearest valid one, and its fields and list line are written back as stored until the user
// sets that picker.
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QDateTimeEdit;
class QObject;
class QWidget;

class PickerField
{
public:
    PickerField() = default;
    PickerField(bool isDate, int first, int second);

    bool isDate() const { return m_isDate; }
    bool storedValid() const;
    // What the picker shows: month and day, or hours and minutes.
    int shown(int part) const;
    // The user set the picker.
    void setShown(int first, int second);
    bool edited() const { return m_edited; }
    // The fields an Apply writes.
    int written(int part) const { return m_edited ? m_shown[part] : m_stored[part]; }
    // "01/31" or "07:05".
    QString listText() const;

private:
    bool m_isDate = false;
    int m_stored[2] = {1, 1};
    int m_shown[2] = {1, 1};
    bool m_edited = false;
};

QDateTimeEdit* newDatePicker(QWidget* parent, const QString& name);
QDateTimeEdit* newTimePicker(QWidget* parent, const QString& name);
// The picker shows the field (signals blocked).
void showPicker(QDateTimeEdit* picker, const PickerField& field);
// The picker's value as the user set it.
void takePicker(const QDateTimeEdit* picker, PickerField& field);
// Calls taken after each choice the user makes on the picker: a new value, or a key typed or
// the wheel turned over it, which chooses the value it already shows too (a stored value it
// cannot show is replaced by the one shown in its place when the user types that one).
void followPicker(QDateTimeEdit* picker, QObject* context, const std::function<void()>& taken);

// The ten pickers of the setback and alarm-time frames, in the order their list lines are
// written: the list label, date or time, and the record field of the month or the hour.
struct SystemPicker
{
    const char* listLabel;
    bool isDate;
    int firstField;
};
const std::array<SystemPicker, 10>& systemPickers();

struct FieldRange;
// The ranges of the pickers' fields in a record whose fields stand shift places after record
// J's (record I of the FK line: 1): month 1 to 12, day 1 to the days of its month (29 in
// February, as the pickers allow), hour 0 to 23, minute 0 to 59, each named after its list line
// ("alarm time daily start hour").
QList<FieldRange> pickerFieldRanges(QChar letter, int shift = 0);
