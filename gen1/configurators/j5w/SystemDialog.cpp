/*
 * Builds the controls that both system windows share and connects the ten date and time pickers to
 * the caller's fields. The constructor creates every frame with its options and entry boxes but
 * lays none of them out. The window built on this class then groups the frames with column, and
 * layOut puts those columns into a scroll view above the buttons. followPickers and showPickers
 * take one ten-field array indexed like pickers, so each picker edits and shows the field at its
 * own index.
 */
#include "gen1/configurators/j5w/SystemDialog.h"

#include "common/controls/window/ScrollingPage.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace j5w {

SystemDialog::SystemDialog(frmSDI& main, bool setbackCurrent) : ParameterDialog(main, QStringLiteral("System Parameters"))
{
    frRTD = frame(this, QStringLiteral("frRTD"), QStringLiteral("RTD Offset (°C)"));
    {
        auto* form = new QFormLayout(frRTD);
        // All three channel rows are built, whatever the model. The label and box of channel k
        // share index k in lblRTD and txtRTD.
        for (int k = 0; k < 3; ++k) {
            txtRTD[k] = entryBox(frRTD, QStringLiteral("txtRTD_%1").arg(k));
            auto* label = new QLabel(QStringLiteral("Channel %1").arg(k + 1), frRTD);
            lblRTD[k] = label;
            form->addRow(label, txtRTD[k]);
        }
    }

    frFlash = frame(this, QStringLiteral("frFlash"), QStringLiteral("Display Flash"));
    optFLS = twoOptions(frFlash, QStringLiteral("optFLS"), QStringLiteral("Enable"), QStringLiteral("Disable"));
    frCons = frame(this, QStringLiteral("frCons"), QStringLiteral("Display Conserver"));
    optDCN = twoOptions(frCons, QStringLiteral("optDCN"), QStringLiteral("On"), QStringLiteral("Off"));
    frOper = frame(this, QStringLiteral("frOper"), QStringLiteral("Operator Setup"));
    optOPT = twoOptions(frOper, QStringLiteral("optOPT"), QStringLiteral("Enable"), QStringLiteral("Disable"));
    frSFR = frame(this, QStringLiteral("frSFR"), QStringLiteral("Alarm 8 (SFR) Coil"));
    // With false, the De-energized option is shown first, while optSFR[1] stays Normally
    // Energized, the option for stored value 1.
    optSFR = twoOptions(frSFR, QStringLiteral("optSFR"), QStringLiteral("Normally Energized"),
                        QStringLiteral("Normally De-energized"), false);
    frPV = frame(this, QStringLiteral("frPV"), QStringLiteral("Peak/Valley Event"));
    optPV = twoOptions(frPV, QStringLiteral("optPV"), QStringLiteral("Hourly"), QStringLiteral("Continuous"));
    frDLS = frame(this, QStringLiteral("frDLS"), QStringLiteral("Day Light Saving"));
    optDLS = twoOptions(frDLS, QStringLiteral("optDLS"), QStringLiteral("Enable"), QStringLiteral("Disable"));
    frSCL = frame(this, QStringLiteral("frSCL"), QStringLiteral("Scale Range"));
    optSCL = twoOptions(frSCL, QStringLiteral("optSCL"), QStringLiteral("250 °C"), QStringLiteral("200 °C"));
    frHYS = frame(this, QStringLiteral("frHYS"), QStringLiteral("Alarm Hysterisis (°C)"));
    txtHYS = entryBox(frHYS, QStringLiteral("txtHYS"));
    (new QHBoxLayout(frHYS))->addWidget(txtHYS);

    frSBK = frame(this, QStringLiteral("frSBK"), QStringLiteral("Seasonal Setback"));
    {
        auto* form = new QFormLayout(frSBK);
        // The temperature box takes at most 7 characters and the current box 6.
        txtSbkT = entryBox(frSBK, QStringLiteral("txtSbkT"), 7);
        form->addRow(QStringLiteral("Temperature (°C)"), txtSbkT);
        // Without setbackCurrent, txtSbkA stays null, so any use of it must check for null first.
        if (setbackCurrent) {
            txtSbkA = entryBox(frSBK, QStringLiteral("txtSbkA"), 6);
            form->addRow(QStringLiteral("Current (A)"), txtSbkA);
        }
        // Indices 0 to 3 are the setback pickers, 4 and 5 the daily ones and 6 to 9 the calendar
        // ones, matching the order of systemPickers() and of the fields array.
        pickers[0] = newDatePicker(frSBK, QStringLiteral("dtpSbkDate_0"));
        pickers[1] = newTimePicker(frSBK, QStringLiteral("dtpSbkTime_0"));
        pickers[2] = newDatePicker(frSBK, QStringLiteral("dtpSbkDate_1"));
        pickers[3] = newTimePicker(frSBK, QStringLiteral("dtpSbkTime_1"));
        form->addRow(QStringLiteral("Start Date (MM/DD)"), pickers[0]);
        form->addRow(QStringLiteral("Start Time (HH:MM)"), pickers[1]);
        form->addRow(QStringLiteral("Stop Date (MM/DD)"), pickers[2]);
        form->addRow(QStringLiteral("Stop Time (HH:MM)"), pickers[3]);
    }
    frALT = frame(this, QStringLiteral("frALT"), QStringLiteral("Alarm Time"));
    {
        auto* layout = new QVBoxLayout(frALT);
        auto* daily = new QGroupBox(QStringLiteral("Daily"), frALT);
        auto* dailyForm = new QFormLayout(daily);
        // The daily length uses a time picker, so it is entered as hours and minutes like a start
        // time.
        pickers[4] = newTimePicker(daily, QStringLiteral("dtpDayTime_0"));
        pickers[5] = newTimePicker(daily, QStringLiteral("dtpDayTime_1"));
        dailyForm->addRow(QStringLiteral("Start Time (HH:MM)"), pickers[4]);
        dailyForm->addRow(QStringLiteral("Length (HH:MM)"), pickers[5]);
        auto* calendar = new QGroupBox(QStringLiteral("Calendar"), frALT);
        auto* calendarForm = new QFormLayout(calendar);
        pickers[6] = newDatePicker(calendar, QStringLiteral("dtpCalDate_0"));
        pickers[7] = newTimePicker(calendar, QStringLiteral("dtpCalTime_0"));
        pickers[8] = newDatePicker(calendar, QStringLiteral("dtpCalDate_1"));
        pickers[9] = newTimePicker(calendar, QStringLiteral("dtpCalTime_1"));
        calendarForm->addRow(QStringLiteral("Start Date (MM/DD)"), pickers[6]);
        calendarForm->addRow(QStringLiteral("Start Time (HH:MM)"), pickers[7]);
        calendarForm->addRow(QStringLiteral("Stop Date (MM/DD)"), pickers[8]);
        calendarForm->addRow(QStringLiteral("Stop Time (HH:MM)"), pickers[9]);
        layout->addWidget(daily);
        layout->addWidget(calendar);
    }
}

void SystemDialog::followPickers(std::array<PickerField, 10>& fields)
{
    // Each handler captures i by value and fields by reference, so the array must outlive the
    // pickers. An edit stores the picker into its field and clears that picker's out-of-range
    // mark.
    for (size_t i = 0; i < pickers.size(); ++i)
        followPicker(pickers[i], this, [this, i, &fields] {
            takePicker(pickers[i], fields[i]);
            markOutOfRange(pickers[i], QString());
        });
}

void SystemDialog::showPickers(const std::array<PickerField, 10>& fields)
{
    for (size_t i = 0; i < pickers.size(); ++i) {
        showPicker(pickers[i], fields[i]);
        // A stored date or time the picker cannot hold stays as stored until the user sets it.
        const bool unshown = !fields[i].edited() && !fields[i].storedValid();
        markOutOfRange(pickers[i],
                       unshown ? QStringLiteral("Out of range: the document holds %1, which this picker cannot show. It "
                                                "stays as it is, and the configuration cannot be sent, until you set "
                                                "the picker.")
                                     .arg(fields[i].listText())
                               : QString());
    }
}

QVBoxLayout* SystemDialog::column(std::initializer_list<QWidget*> frames)
{
    auto* box = new QVBoxLayout;
    for (QWidget* w : frames)
        box->addWidget(w);
    // The stretch takes the spare height, so the frames stay packed at the top of the column.
    box->addStretch();
    return box;
}

void SystemDialog::layOut(std::initializer_list<QVBoxLayout*> columns)
{
    // The frames scroll above Apply and Done, which stay in sight however small the screen.
    auto* frames = new QWidget;
    frames->setObjectName(QStringLiteral("frames"));
    auto* row = new QHBoxLayout(frames);
    // Zero margins let the columns fill the scrolled widget up to its edges.
    row->setContentsMargins(0, 0, 0, 0);
    for (QVBoxLayout* c : columns)
        row->addLayout(c);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives all spare height to the scroll view, and the buttons keep their
    // natural size.
    layout->addWidget(wholeContentView(frames, this), 1);
    // A window that may be larger than the screen can be made smaller.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    // The buttons go into the outer layout after the scroll view, so they sit below it and never
    // scroll.
    addButtons(layout);
}

} // namespace j5w
