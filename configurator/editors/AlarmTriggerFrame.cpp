/*
 * Builds the "Alarm Time Trigger" group box in one of two forms and reads or sets its state the
 * same way in both. The Flags form fills cbAltim with four check boxes. The Options form fills
 * optAltim with four exclusive radio buttons, grouped in m_options with ids 0 to 3. The other
 * array stays null. trigger() is the common reader: triggers(), anyTrigger() and the Flags side of
 * Trigger() all go through it.
 */
#include "configurator/editors/AlarmTriggerFrame.h"

#include "configurator/editors/EditorLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace {
// The option values are also the radio button ids and the indexes into optAltim: Daily and
// Calendar add up, so Both is 1 + 2.
constexpr int kNone = 0;
constexpr int kDaily = 1;
constexpr int kCalendar = 2;
constexpr int kBoth = 3;

// An option value holds Daily for 1 or 3 and Calendar for 2 or 3.
bool daily(int option) { return option == kDaily || option == kBoth; }
bool calendar(int option) { return option == kCalendar || option == kBoth; }
} // namespace

AlarmTriggerFrame::AlarmTriggerFrame(TriggerForm form, const TriggerPlaces& places, QWidget* parent)
    : QGroupBox(QStringLiteral("Alarm Time Trigger"), parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("frTrigger"));
    if (form == TriggerForm::Flags) {
        const char* captions[] = {" Daily", " Weekly", " Monthly", " Calendar"};
        for (int i = 0; i < cfg::kTriggerCount; ++i) {
            auto* box = new QCheckBox(QString::fromLatin1(captions[i]), this);
            box->setObjectName(QStringLiteral("cbAltim_%1").arg(i));
            placeTwips(box, places.places[size_t(i)], places.size);
            // toggled also fires for changes made by the program, so setTriggers and
            // clearAndDisable emit clicked as well.
            connect(box, &QCheckBox::toggled, this, [this, i] { emit clicked(i); });
            cbAltim[size_t(i)] = box;
        }
        return;
    }
    m_options = new QButtonGroup(this);
    const char* captions[] = {"None", "Daily", "Calendar", "Both"};
    for (int i = 0; i < cfg::kTriggerCount; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), this);
        option->setObjectName(QStringLiteral("optAltim_%1").arg(i));
        placeTwips(option, places.places[size_t(i)], places.size);
        m_options->addButton(option, i);
        optAltim[size_t(i)] = option;
    }
    optAltim[kNone]->setChecked(true);
    // idToggled fires both for the button turned off and for the one turned on; only the second
    // emits, so each change gives one clicked carrying the new value.
    connect(m_options, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit clicked(id);
    });
}

bool AlarmTriggerFrame::trigger(int mode) const
{
    if (mode < 0 || mode >= cfg::kTriggerCount)
        return false;
    if (m_form == TriggerForm::Flags)
        return cbAltim[size_t(mode)]->isChecked();
    // In the Options form only the Daily and Calendar modes can be true, and any other mode gives
    // false; e.g. value 3 gives true for both.
    const int value = Trigger();
    return (mode == TriggerDaily && daily(value)) || (mode == TriggerCalendar && calendar(value));
}

std::array<bool, cfg::kTriggerCount> AlarmTriggerFrame::triggers() const
{
    std::array<bool, cfg::kTriggerCount> flags{};
    for (int i = 0; i < cfg::kTriggerCount; ++i)
        flags[size_t(i)] = trigger(i);
    return flags;
}

qint16 AlarmTriggerFrame::Trigger() const
{
    if (m_form == TriggerForm::Flags)
        return qint16((trigger(TriggerDaily) ? kDaily : 0) + (trigger(TriggerCalendar) ? kCalendar : 0));
    const int id = m_options->checkedId();
    // No button checked (id -1) reads as None.
    return qint16(id < 0 ? kNone : id);
}

bool AlarmTriggerFrame::anyTrigger() const
{
    for (int i = 0; i < cfg::kTriggerCount; ++i)
        if (trigger(i))
            return true;
    return false;
}

void AlarmTriggerFrame::setTriggers(const TriggerFlags& flags)
{
    if (m_form == TriggerForm::Flags) {
        for (int i = 0; i < cfg::kTriggerCount; ++i)
            cbAltim[size_t(i)]->setChecked(flags[size_t(i)] != 0);
        return;
    }
    // Only the Daily and Calendar flags reach the options; e.g. Daily set and Calendar clear
    // choose optAltim[1], Daily.
    const int value = (flags[TriggerDaily] != 0 ? kDaily : 0) + (flags[TriggerCalendar] != 0 ? kCalendar : 0);
    optAltim[size_t(value)]->setChecked(true);
}

void AlarmTriggerFrame::enableBySchedules(const std::array<AlarmTimeCfg, cfg::kScheduleCount>& schedules)
{
    for (int i = 0; i < cfg::kTriggerCount; ++i) {
        if (m_form == TriggerForm::Flags)
            cbAltim[size_t(i)]->setEnabled(schedules[size_t(i)].enabled != 0);
        else
            optAltim[size_t(i)]->setEnabled(true);
    }
}

void AlarmTriggerFrame::clearAndDisable()
{
    // None is chosen before the buttons are disabled, so the frame then reads 0.
    if (m_form == TriggerForm::Options)
        optAltim[kNone]->setChecked(true);
    for (int i = 0; i < cfg::kTriggerCount; ++i) {
        if (m_form == TriggerForm::Flags) {
            cbAltim[size_t(i)]->setChecked(false);
            cbAltim[size_t(i)]->setEnabled(false);
        } else {
            optAltim[size_t(i)]->setEnabled(false);
        }
    }
}

QList<QWidget*> AlarmTriggerFrame::controls() const
{
    QList<QWidget*> all;
    for (QCheckBox* box : cbAltim)
        all << box;
    for (QRadioButton* option : optAltim)
        all << option;
    // The array of the form not in use holds only nulls, dropped here.
    all.removeAll(nullptr);
    return all;
}
