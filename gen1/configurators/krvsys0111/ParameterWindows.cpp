/*
 * Three dialogs over the unit's data string (system parameters, enable/disable options and
 * transformer parameters) and ParameterWindows, which creates, loads, shows and deletes them.
 * Form_Load fills a window from the data string. The system and transformer windows bind their
 * controls to record fields in m_controls, so editedFields can report what changed. Apply gathers
 * the controls into a values struct, passes it with the edited fields to an apply function and
 * shows the texts that come back. OK runs the same Apply and closes only on success; Cancel closes
 * without applying. A field outside its range shows as a partly checked box, an unselected option
 * group or an empty title list.
 */
#include "gen1/configurators/krvsys0111/ParameterWindows.h"

#include "common/controls/window/ScrollingPage.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace krv111 {

namespace {
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// Every box is centred and 70 pixels wide; length caps how many characters can be typed.
QLineEdit* entry(QWidget* parent, const QString& name, int length)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(70);
    return e;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

// Object names of array controls: ("txtRTD", 2) gives "txtRTD_2".
QString indexed(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

FieldKey gField(int n) { return {QLatin1Char('G'), n}; }
FieldKey jField(int n) { return {QLatin1Char('J'), n}; }
FieldKey fField(int n) { return {QLatin1Char('F'), n}; }

// The fields of the data string outside their ranges: their controls show no value.
QSet<FieldKey> fieldsOutside(const Gen1Context& ctx)
{
    QSet<FieldKey> keys;
    // One key per out-of-range value reported for the current data string and records; a field
    // reported twice still counts once.
    for (const Krv111OutOfRange& v : krv111OutOfRange(ctx.note.dataString.text(), ctx.records))
        keys.insert(v.key);
    return keys;
}

// A box of a two-state field: a value it cannot show is shown partly checked.
void showFlag(QCheckBox* box, bool on, bool outside)
{
    // Tristate is switched on only for an outside value, so a box with a valid value toggles
    // between checked and unchecked alone. isChecked is false for a partly checked box.
    box->setTristate(outside);
    box->setCheckState(outside ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked);
}

// One of the options, or none of them for a value they cannot show.
void showOption(const QList<QRadioButton*>& options, QRadioButton* chosen, bool outside)
{
    if (!outside) {
        chosen->setChecked(true);
        return;
    }
    chooseNone(options);
}

// The hourglass for the time an Apply runs.
struct Hourglass
{
    // The override cursor is restored in the destructor, so it comes back however the Apply
    // returns.
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

// ---------------------------------------------------------------- buttons

ParameterWindow::ParameterWindow(Krv111Program& program, QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent), m_program(program)
{
    setObjectName(name);
    setWindowTitle(caption);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Capply = new QPushButton(QStringLiteral("Apply"), this);
    Capply->setObjectName(QStringLiteral("Capply"));
    // With autoDefault off on all three, Enter in a box clicks no button.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    Capply->setAutoDefault(false);
    connect(Capply, &QPushButton::clicked, this, [this] {
        Hourglass busy;
        // applyFailed holds the outcome of the last Apply, for OK and for unloading.
        applyFailed = !Capply_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        {
            Hourglass busy;
            applyFailed = !Capply_Click();
        }
        if (!applyFailed)
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

EditedFields ParameterWindow::editedFields() const
{
    // When the windows run hidden, an Apply reports no field as edited.
    return m_program.state.showForms ? m_controls.edited() : EditedFields();
}

void ParameterWindow::addButtons(QBoxLayout* layout)
{
    // The kept note sits above the button row.
    lblKept = newKeptLabel(this);
    layout->addWidget(lblKept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addWidget(Capply);
    layout->addLayout(row);
}

bool ParameterWindow::Form_Unload()
{
    // Returns whether the window may be deleted. Without applyOnUnload nothing is applied and it
    // always may.
    if (!m_program.state.applyOnUnload)
        return true;
    // The rebuild the Apply starts may show the windows again: the unload's own context counts.
    const bool silent = !m_program.state.showForms;
    applyFailed = !Capply_Click();
    // A failed Apply holds the window back only in a hidden run; with the windows shown it unloads
    // anyway.
    return !(applyFailed && silent);
}

// ---------------------------------------------------------------- system window

frmSys4::frmSys4(Krv111Program& program, QWidget* parent)
    : ParameterWindow(program, parent, QStringLiteral("frmSys4"), QStringLiteral("System Parameters"))
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    frTitles = frame(this, QStringLiteral("frTitles"), QStringLiteral("Channel Tittles"));
    {
        auto* form = new QGridLayout(frTitles);
        for (int i = 0; i < 3; ++i) {
            lblTitle[i] = new QLabel(QStringLiteral("Channel ") + QString::number(i + 1), frTitles);
            // Lists for channels 1, 2 and 3 bind to G14, G15 and G1.
            Lst_Title[i] = new QComboBox(frTitles);
            Lst_Title[i]->setObjectName(indexed("Lst_Title", i));
            form->addWidget(lblTitle[i], i, 0);
            form->addWidget(Lst_Title[i], i, 1);
        }
    }
    frOptions = frame(this, QStringLiteral("frOptions"), QStringLiteral("System Options"));
    {
        auto* form = new QGridLayout(frOptions);
        const auto box = [&](int row, const QString& name, const QString& label) {
            auto* c = new QCheckBox(QStringLiteral("Enable"), frOptions);
            c->setObjectName(name);
            form->addWidget(new QLabel(label, frOptions), row, 0);
            form->addWidget(c, row, 1);
            return c;
        };
        Checkoper = box(0, QStringLiteral("Checkoper"), QStringLiteral("Operator Setup"));
        day = box(1, QStringLiteral("day"), QStringLiteral("Day Light Saving"));
        fls = box(2, QStringLiteral("fls"), QStringLiteral("Display Flash"));
        cns = box(3, QStringLiteral("cns"), QStringLiteral("Display Conserver"));
    }
    frLTC = frame(this, QStringLiteral("frLTC"), QStringLiteral("LTC Parameters"));
    {
        auto* form = new QGridLayout(frLTC);
        // Step and delay take 6 characters; the setback temperature takes 7.
        txtStep = entry(frLTC, QStringLiteral("txtStep"), 6);
        txtDelay = entry(frLTC, QStringLiteral("txtDelay"), 6);
        delay = new QCheckBox(QStringLiteral("Auto Delay"), frLTC);
        delay->setObjectName(QStringLiteral("delay"));
        form->addWidget(new QLabel(QStringLiteral("Step Size (°C)"), frLTC), 0, 0);
        form->addWidget(txtStep, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("Delay (Sec)"), frLTC), 1, 0);
        form->addWidget(txtDelay, 1, 1);
        form->addWidget(delay, 2, 0, 1, 2);
    }
    frRTD = frame(this, QStringLiteral("frRTD"), QStringLiteral("RTD Offset (°C)"));
    {
        auto* form = new QGridLayout(frRTD);
        for (int i = 0; i < 3; ++i) {
            lblRTD[i] = new QLabel(QStringLiteral("Channel ") + QString::number(i + 1), frRTD);
            txtRTD[i] = entry(frRTD, indexed("txtRTD", i), 6);
            form->addWidget(lblRTD[i], i, 0);
            form->addWidget(txtRTD[i], i, 1);
        }
    }
    // Start date, start time, stop date and stop time with their labels.
    const auto datedRows = [this](QGridLayout* form, QWidget* parent, int row, int picker) {
        const char* labels[] = {"Start Date (MM/DD)", "Start Time (HH:MM)", "Stop Date (MM/DD)", "Stop Time (HH:MM)"};
        for (int i = 0; i < 4; ++i) {
            form->addWidget(new QLabel(QString::fromLatin1(labels[i]), parent), row + i, 0);
            form->addWidget(pickers[picker + i], row + i, 1);
        }
    };
    frSetback = frame(this, QStringLiteral("frSetback"), QStringLiteral("Seasonal Setback"));
    {
        auto* form = new QGridLayout(frSetback);
        txtSbkT = entry(frSetback, QStringLiteral("txtSbkT"), 7);
        txtSbkA = entry(frSetback, QStringLiteral("txtSbkA"), 6);
        lblSbkA = new QLabel(QStringLiteral("Current (A)"), frSetback);
        // Picker indices must match m_values.pickers and systemPickers(): 0 to 3 setback start and
        // stop, 4 and 5 daily start and length, 6 to 9 calendar start and stop.
        pickers[0] = newDatePicker(frSetback, QStringLiteral("dtpSbkDate_0"));
        pickers[1] = newTimePicker(frSetback, QStringLiteral("dtpSbkTime_0"));
        pickers[2] = newDatePicker(frSetback, QStringLiteral("dtpSbkDate_1"));
        pickers[3] = newTimePicker(frSetback, QStringLiteral("dtpSbkTime_1"));
        form->addWidget(new QLabel(QStringLiteral("Temperature (°C)"), frSetback), 0, 0);
        form->addWidget(txtSbkT, 0, 1);
        form->addWidget(lblSbkA, 1, 0);
        form->addWidget(txtSbkA, 1, 1);
        datedRows(form, frSetback, 2, 0);
    }
    frAlarmTime = frame(this, QStringLiteral("frAlarmTime"), QStringLiteral("Alarm Time"));
    {
        auto* form = new QGridLayout(frAlarmTime);
        form->addWidget(new QLabel(QStringLiteral("Daily"), frAlarmTime), 0, 0);
        pickers[4] = newTimePicker(frAlarmTime, QStringLiteral("dtpDayTime_0"));
        pickers[5] = newTimePicker(frAlarmTime, QStringLiteral("dtpDayTime_1"));
        form->addWidget(new QLabel(QStringLiteral("Start Time (HH:MM)"), frAlarmTime), 1, 0);
        form->addWidget(pickers[4], 1, 1);
        form->addWidget(new QLabel(QStringLiteral("Length (HH:MM)"), frAlarmTime), 2, 0);
        form->addWidget(pickers[5], 2, 1);
        form->addWidget(new QLabel(QStringLiteral("Calendar"), frAlarmTime), 3, 0);
        pickers[6] = newDatePicker(frAlarmTime, QStringLiteral("dtpCalDate_0"));
        pickers[7] = newTimePicker(frAlarmTime, QStringLiteral("dtpCalTime_0"));
        pickers[8] = newDatePicker(frAlarmTime, QStringLiteral("dtpCalDate_1"));
        pickers[9] = newTimePicker(frAlarmTime, QStringLiteral("dtpCalTime_1"));
        datedRows(form, frAlarmTime, 4, 6);
    }
    // A frame of two options, the second selected at design.
    const auto choice = [this](QGroupBox*& box, const QString& name, const QString& caption, QRadioButton*& first,
                               const QString& firstName, const QString& firstCaption, QRadioButton*& second,
                               const QString& secondName, const QString& secondCaption) {
        box = frame(this, name, caption);
        auto* form = new QVBoxLayout(box);
        first = option(box, firstName, firstCaption);
        second = option(box, secondName, secondCaption);
        form->addWidget(first);
        form->addWidget(second);
    };
    choice(frPV, QStringLiteral("frPV"), QStringLiteral("Peak/Valley Event"), optHourly, QStringLiteral("optHourly"),
           QStringLiteral("Hourly"), optContinuous, QStringLiteral("optContinuous"), QStringLiteral("Continuous"));
    // Initial selections only; frmini selects from the data string.
    optHourly->setChecked(true);
    choice(frScale, QStringLiteral("frScale"), QStringLiteral("Scale Range"), opt200, QStringLiteral("opt200"),
           QStringLiteral("200 °C"), opt250, QStringLiteral("opt250"), QStringLiteral("250 °C"));
    opt250->setChecked(true);
    grid->addWidget(frTitles, 0, 0);
    grid->addWidget(frOptions, 0, 1);
    grid->addWidget(frLTC, 0, 2);
    grid->addWidget(frRTD, 1, 0);
    grid->addWidget(frSetback, 1, 1);
    grid->addWidget(frAlarmTime, 1, 2);
    grid->addWidget(frPV, 2, 0);
    grid->addWidget(frScale, 2, 1);
    addButtons(top);

    for (size_t i = 0; i < pickers.size(); ++i)
        followPicker(pickers[i], this, [this, i] { takePicker(pickers[i], m_values.pickers[i]); });

    m_controls.bind(Lst_Title[0], {gField(14)});
    m_controls.bind(Lst_Title[1], {gField(15)});
    m_controls.bind(Lst_Title[2], {gField(1)});
    m_controls.bind(Checkoper, {gField(4)});
    m_controls.bind(day, {jField(1)});
    m_controls.bind(fls, {gField(5)});
    m_controls.bind(cns, {gField(9)});
    m_controls.bind(delay, {gField(10)});
    // Both options of a pair bind to one field: G11 is peak/valley, G12 the scale range.
    m_controls.bindEach(std::initializer_list<QWidget*>{optHourly, optContinuous}, {gField(11)});
    m_controls.bindEach(std::initializer_list<QWidget*>{opt200, opt250}, {gField(12)});
    for (int i = 0; i < 3; ++i)
        m_controls.bind(txtRTD[i], {gField(6 + i)});
    m_controls.bind(txtStep, {gField(2)});
    m_controls.bind(txtDelay, {gField(3)});
    m_controls.bind(txtSbkT, {jField(2)});
    m_controls.bind(txtSbkA, {jField(3)});
    for (size_t i = 0; i < pickers.size(); ++i)
        m_controls.bind(pickers[i], {jField(systemPickers()[i].firstField), jField(systemPickers()[i].firstField + 1)});
}

void frmSys4::Form_Load()
{
    const Krv111State& s = m_program.state;
    // The layout from the model flags and LTC state decides which rows and frames show; channels 2
    // and 3 hide their title and offset rows together.
    const Krv111SystemLayout layout = krv111SystemLayout(s.flags, s.ltcFunctionOn);
    for (QWidget* w : {static_cast<QWidget*>(lblTitle[1]), static_cast<QWidget*>(Lst_Title[1]),
                       static_cast<QWidget*>(lblRTD[1]), static_cast<QWidget*>(txtRTD[1])})
        w->setVisible(layout.channel2);
    frLTC->setVisible(layout.ltc);
    for (QWidget* w : {static_cast<QWidget*>(lblTitle[2]), static_cast<QWidget*>(Lst_Title[2]),
                       static_cast<QWidget*>(lblRTD[2]), static_cast<QWidget*>(txtRTD[2])})
        w->setVisible(layout.channel3);
    for (int i = 0; i < 3; ++i)
        Lst_Title[i]->setEnabled(layout.titleEnabled[i]);
    lblSbkA->setVisible(layout.setbackCurrent);
    txtSbkA->setVisible(layout.setbackCurrent);
    // Each list holds only the codes 0 to 8 that have a title, with the code as item data. frmini
    // finds the read code through that data, so the lists must be filled before frmini runs.
    for (int ch = 0; ch < 3; ++ch) {
        Lst_Title[ch]->clear();
        for (int code = 0; code <= 8; ++code)
            if (s.channelTitles[ch][code] != kNoTitle)
                Lst_Title[ch]->addItem(s.channelTitles[ch][code], code);
        // The first title is preselected; a code not in the list leaves it selected.
        Lst_Title[ch]->setCurrentIndex(Lst_Title[ch]->count() > 0 ? 0 : -1);
    }
    frmini();
}

void frmSys4::frmini()
{
    const NoteBox& data = m_program.context().note.dataString;
    // m_values is replaced whole, the pickers included, so edits made since the last Apply are
    // dropped.
    m_values = readKrv111System(data);
    const QSet<FieldKey> outside = fieldsOutside(m_program.context());
    const Krv111SystemValues& v = m_values;
    setWholeText(txtSbkT, v.setbackTemperature);
    setWholeText(txtSbkA, v.setbackCurrent);
    for (size_t i = 0; i < pickers.size(); ++i)
        showPicker(pickers[i], v.pickers[i]);
    showFlag(cns, v.displayConserver, outside.contains(gField(9)));
    showFlag(fls, v.displayFlash, outside.contains(gField(5)));
    showFlag(Checkoper, v.operatorSetup, outside.contains(gField(4)));
    showFlag(delay, v.autoDelay, outside.contains(gField(10)));
    showFlag(day, v.daylightSaving, outside.contains(jField(1)));
    showOption({optHourly, optContinuous}, v.hourly ? optHourly : optContinuous, outside.contains(gField(11)));
    showOption({opt200, opt250}, v.scale250 ? opt250 : opt200, outside.contains(gField(12)));
    const FieldKey titleFields[3] = {gField(14), gField(15), gField(1)};
    for (int ch = 0; ch < 3; ++ch) {
        const int at = Lst_Title[ch]->findData(v.titleCode[ch]);
        // An outside title shows no selection, and Apply then keeps the code that was read.
        if (outside.contains(titleFields[ch]))
            Lst_Title[ch]->setCurrentIndex(-1);
        else if (at >= 0)
            Lst_Title[ch]->setCurrentIndex(at);
    }
    for (int i = 0; i < 3; ++i)
        setWholeText(txtRTD[i], v.rtdOffset[i]);
    setWholeText(txtStep, v.stepSize);
    setWholeText(txtDelay, v.delay);
    // The note covers every J field and every G field but G13.
    showKeptNote(lblKept, krv111KeptNote(m_program.context(), [](const FieldKey& k) {
                     return k.first == QLatin1Char('J') || (k.first == QLatin1Char('G') && k.second != 13);
                 }));
    // Called last, once every bound control holds the read values.
    m_controls.filled();
}

bool frmSys4::Capply_Click()
{
    Krv111SystemValues& v = m_values;
    for (int ch = 0; ch < 3; ++ch)
        if (Lst_Title[ch]->currentIndex() >= 0)
            v.titleCode[ch] = Lst_Title[ch]->currentData().toInt();
    v.operatorSetup = Checkoper->isChecked();
    v.daylightSaving = day->isChecked();
    v.displayFlash = fls->isChecked();
    v.displayConserver = cns->isChecked();
    v.autoDelay = delay->isChecked();
    v.hourly = optHourly->isChecked();
    // With neither option selected, the scale reads as 250 and the event as continuous.
    v.scale250 = !opt200->isChecked();
    for (int i = 0; i < 3; ++i)
        v.rtdOffset[i] = txtRTD[i]->text();
    v.stepSize = txtStep->text();
    v.delay = txtDelay->text();
    v.setbackTemperature = txtSbkT->text();
    v.setbackCurrent = txtSbkA->text();
    applyFailed = !applyKrv111System(m_program, v, editedFields());
    // The offset, step and delay texts are shown as applyKrv111System left them; the setback boxes
    // are not rewritten.
    for (int i = 0; i < 3; ++i)
        txtRTD[i]->setText(v.rtdOffset[i]);
    txtStep->setText(v.stepSize);
    txtDelay->setText(v.delay);
    // Runs whether or not the Apply succeeded.
    finishKrv111SystemApply(m_program);
    return !applyFailed;
}

// ---------------------------------------------------------------- option window

frmPyrxOption::frmPyrxOption(Krv111Program& program, QWidget* parent)
    : ParameterWindow(program, parent, QStringLiteral("frmPyrxOption"),
                      QStringLiteral("ALARM, PYRX, FUNCTION, RETRANSMIT, RELAY & VIEWING ENABLE/DISABLE OPTIONS"))
{
    // The frames scroll above the buttons, which stay in sight however small the screen.
    auto* top = new QVBoxLayout(this);
    auto* frames = new QWidget;
    frames->setObjectName(QStringLiteral("frames"));
    auto* columns = new QHBoxLayout(frames);
    columns->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the scrolling frames all extra height, and the buttons keep their own.
    top->addWidget(wholeContentView(frames, this), 1);
    const auto enable = [](QWidget* parent, const QString& name) {
        auto* c = new QCheckBox(QStringLiteral("Enable"), parent);
        c->setObjectName(name);
        return c;
    };

    auto* alarms = frame(this, QStringLiteral("frAlarm"), QStringLiteral("STANDARD ALARM"));
    {
        auto* g = new QGridLayout(alarms);
        for (int i = 0; i < 12; ++i) {
            Check0[i] = enable(alarms, indexed("Check0", i));
            Check1[i] = enable(alarms, indexed("Check1", i));
            Check1[i]->setEnabled(false);
            g->addWidget(new QLabel(QString::number(i + 1), alarms), i, 0);
            g->addWidget(Check0[i], i, 1);
            g->addWidget(new QLabel(QString::number(i + 13), alarms), i, 2);
            g->addWidget(Check1[i], i, 3);
        }
    }
    auto* relays = frame(this, QStringLiteral("frRelay"), QStringLiteral("RELAY"));
    {
        auto* g = new QGridLayout(relays);
        for (int i = 0; i < 12; ++i) {
            Checkrelay[i] = enable(relays, indexed("Checkrelay", i));
            g->addWidget(new QLabel(QString::number(i + 1), relays), i, 0);
            g->addWidget(Checkrelay[i], i, 1);
        }
    }
    auto* middle = new QVBoxLayout;
    frPyrx = frame(this, QStringLiteral("frPyrx"), QStringLiteral("PYRX MODULE ALARM"));
    {
        auto* g = new QGridLayout(frPyrx);
        for (int i = 0; i < 8; ++i) {
            // Inputs 1 to 3 double as winding currents. Each of them gets its own button group,
            // because radio buttons sharing the frame would otherwise be exclusive across all six.
            const QString caption = i < 3 ? QStringLiteral("PYRX Aux %1/Winding %1 Current").arg(i + 1)
                                          : QStringLiteral("PYRX Aux %1").arg(i + 1);
            lblPyrx[i] = new QLabel(caption, frPyrx);
            Checkpyrx[i] = enable(frPyrx, indexed("Checkpyrx", i));
            g->addWidget(lblPyrx[i], i, 0);
            g->addWidget(Checkpyrx[i], i, 1);
            if (i < 3) {
                auto* kinds = new QButtonGroup(this);
                Cur[i] = option(frPyrx, indexed("Cur", i), QStringLiteral(" Winding Current"));
                Gpi[i] = option(frPyrx, indexed("Gpi", i), QStringLiteral("GP Input"));
                kinds->addButton(Cur[i]);
                kinds->addButton(Gpi[i]);
                g->addWidget(Cur[i], i, 2);
                g->addWidget(Gpi[i], i, 3);
            }
        }
    }
    frFunction = frame(this, QStringLiteral("frFunction"), QStringLiteral("FUNCTION OPTIONS"));
    {
        auto* g = new QGridLayout(frFunction);
        // Index 8 of the module boxes is the LTC function box in its own frame.
        Checkpyrx[8] = enable(frFunction, indexed("Checkpyrx", 8));
        g->addWidget(new QLabel(QStringLiteral("LTC Function"), frFunction), 0, 0);
        g->addWidget(Checkpyrx[8], 0, 1);
    }
    auto* rtx = frame(this, QStringLiteral("frRtx"), QStringLiteral("ANALOG RETRANSMIT"));
    {
        auto* g = new QGridLayout(rtx);
        for (int i = 0; i < 3; ++i) {
            Checkrtx[i] = enable(rtx, indexed("Checkrtx", i));
            g->addWidget(new QLabel(QString::number(i + 1), rtx), i, 0);
            g->addWidget(Checkrtx[i], i, 1);
        }
    }
    middle->addWidget(frPyrx);
    middle->addWidget(frFunction);
    middle->addWidget(rtx);
    middle->addStretch();
    auto* display = frame(this, QStringLiteral("frDisplay"), QStringLiteral("DISPLAY VIEWING"));
    {
        auto* g = new QGridLayout(display);
        for (int i = 0; i < 20; ++i) {
            Labeldspy[i] = new QLabel(display);
            Labeldspy[i]->setObjectName(indexed("Labeldspy", i));
            Checkdspy[i] = enable(display, indexed("Checkdspy", i));
            g->addWidget(Labeldspy[i], i, 0);
            g->addWidget(Checkdspy[i], i, 1);
        }
    }
    columns->addWidget(alarms);
    columns->addWidget(relays);
    columns->addLayout(middle);
    columns->addWidget(display);
    addButtons(top);

    const auto follow = [this](QCheckBox* box, auto apply) {
        // Toggles made by showRows are ignored through m_showing. A click updates the model and
        // then redraws every row, since one option can change the state of others.
        connect(box, &QCheckBox::toggled, this, [this, apply](bool on) {
            if (m_showing)
                return;
            apply(on);
            showRows();
        });
    };
    for (int i = 0; i < 12; ++i) {
        follow(Check0[i], [this, i](bool on) { m_options.alarm[i].checked = on; });
        follow(Checkrelay[i], [this, i](bool on) { m_options.relay[i].checked = on; });
    }
    for (int i = 0; i < 3; ++i)
        follow(Checkrtx[i], [this, i](bool on) { m_options.retransmit[i].checked = on; });
    for (int i = 0; i < 20; ++i)
        follow(Checkdspy[i], [this, i](bool on) { m_options.display[i].checked = on; });
    // Module input i + 1 goes through clickPyrx and the LTC box through clickLtc, not through a
    // plain checked flag.
    for (int i = 0; i < 8; ++i)
        follow(Checkpyrx[i], [this, i](bool on) { m_options.clickPyrx(i + 1, on); });
    follow(Checkpyrx[8], [this](bool on) { m_options.clickLtc(on); });
    for (int i = 0; i < 3; ++i) {
        // Only GP Input is followed: inside the exclusive pair, choosing Winding Current toggles
        // it off, so one handler sees both choices, with on meaning general-purpose input.
        connect(Gpi[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (m_showing)
                return;
            m_options.chooseKind(i + 1, on);
            showRows();
        });
    }
}

void frmPyrxOption::Form_Load()
{
    // The model loads from the program on every load, so unapplied clicks are dropped.
    m_options.load(m_program);
    showRows();
}

void frmPyrxOption::showRows()
{
    // Held for the whole redraw, so setChecked here cannot feed back into the model.
    m_showing = true;
    const auto show = [](QCheckBox* box, const OptionRow& row) {
        box->setChecked(row.checked);
        box->setEnabled(row.enabled);
        box->setVisible(row.visible);
    };
    const Krv111Options& o = m_options;
    for (int i = 0; i < 12; ++i) {
        show(Check0[i], o.alarm[i]);
        show(Checkrelay[i], o.relay[i]);
    }
    for (int i = 0; i < 3; ++i)
        show(Checkrtx[i], o.retransmit[i]);
    for (int i = 0; i < 20; ++i) {
        show(Checkdspy[i], o.display[i]);
        Labeldspy[i]->setText(o.displayCaption[i]);
        Labeldspy[i]->setVisible(o.display[i].visible);
    }
    for (int i = 0; i < 8; ++i) {
        show(Checkpyrx[i], o.pyrx[i]);
        lblPyrx[i]->setVisible(o.pyrx[i].visible);
    }
    // A locked input 1 stays disabled, whatever its row allows.
    Checkpyrx[0]->setEnabled(!o.pyrx1Locked && o.pyrx[0].enabled);
    show(Checkpyrx[8], o.ltc);
    frFunction->setVisible(o.functionHeading);
    frPyrx->setVisible(o.pyrxHeading);
    for (int i = 0; i < 3; ++i) {
        // The kind options show only when the model allows them and the input's own row is
        // visible.
        const bool shown = o.kindVisible[i] && o.pyrx[i].visible;
        Cur[i]->setVisible(shown);
        Gpi[i]->setVisible(shown);
        (o.gpInput[i] ? Gpi[i] : Cur[i])->setChecked(true);
        Cur[i]->setEnabled(!(i == 0 && o.pyrx1Locked));
        Gpi[i]->setEnabled(!(i == 0 && o.pyrx1Locked));
    }
    m_showing = false;
}

bool frmPyrxOption::Capply_Click()
{
    // This Apply cannot fail, so OK always closes the window.
    m_options.apply(m_program);
    showRows();
    return true;
}

// ---------------------------------------------------------------- transformer window

frmTrans1::frmTrans1(Krv111Program& program, QWidget* parent)
    : ParameterWindow(program, parent, QStringLiteral("frmTrans1"), QStringLiteral("Transformer Parameter"))
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    const auto pair = [&](const QString& name, const QString& caption, const char* control,
                          std::array<QRadioButton*, 2>& options, const QString& first, const QString& second) {
        auto* f = frame(this, name, caption);
        auto* l = new QVBoxLayout(f);
        options[0] = option(f, indexed(control, 0), first);
        options[1] = option(f, indexed(control, 1), second);
        l->addWidget(options[0]);
        l->addWidget(options[1]);
        return f;
    };
    grid->addWidget(pair(QStringLiteral("frFluid"), QStringLiteral("Type of Cooling Fluid"), "Optifld", Optifld,
                         QStringLiteral("Mineral"), QStringLiteral("Silicon")), 0, 0);
    auto* circulation = frame(this, QStringLiteral("frCirculation"), QStringLiteral("Fluid Circulation"));
    {
        auto* l = new QVBoxLayout(circulation);
        const char* captions[] = {"Natural", "Forced", "Directed"};
        for (int i = 0; i < 3; ++i) {
            Optcrc[i] = option(circulation, indexed("Optcrc", i), QString::fromLatin1(captions[i]));
            l->addWidget(Optcrc[i]);
        }
    }
    grid->addWidget(circulation, 0, 1);
    grid->addWidget(pair(QStringLiteral("frWinding"), QStringLiteral("Winding Type"), "Optiwt", Optiwt,
                         QStringLiteral("Rectangular"), QStringLiteral("Cylindrical")), 0, 2);
    // Optldc(1) is Natural, Optldc(0) Forced.
    grid->addWidget(pair(QStringLiteral("frAir"), QStringLiteral("Air Circulation"), "Optldc", Optldc,
                         QStringLiteral("Forced"), QStringLiteral("Natural")), 0, 3);

    const auto single = [&](const QString& name, const QString& caption, const QString& boxName, int length) {
        auto* f = frame(this, name, caption);
        auto* l = new QVBoxLayout(f);
        QLineEdit* e = entry(f, boxName, length);
        l->addWidget(e);
        return std::pair{f, e};
    };
    auto [fcw, cw] = single(QStringLiteral("frCore"), QStringLiteral("Core Weight (Tons)"), QStringLiteral("Textcw"), 7);
    auto [fgal, gal] = single(QStringLiteral("frGallons"), QStringLiteral("Fluid Capacity (Gallons)"), QStringLiteral("Textgal"), 6);
    auto [fpr, pr] = single(QStringLiteral("frPower"), QStringLiteral("Power Rating (MVA)"), QStringLiteral("Textpr"), 7);
    Textcw = cw;
    Textgal = gal;
    Textpr = pr;
    grid->addWidget(fcw, 1, 0);
    grid->addWidget(fgal, 1, 1);
    grid->addWidget(fpr, 1, 2);

    const auto windingHeads = [&](QGroupBox* f, QGridLayout* l) {
        for (int n = 0; n < 3; ++n) {
            auto* head = new QLabel(QStringLiteral(" Winding ") + QString::number(n + 1), f);
            l->addWidget(head, 0, n + 1);
            // windingColumn collects a winding's head, maximum current, gradients and CT boxes, so
            // Form_Load can hide the whole column at once.
            windingColumn[n] << head;
        }
    };
    auto* imax = frame(this, QStringLiteral("frImax"), QStringLiteral("Maximum Current Rating (A)"));
    {
        auto* l = new QGridLayout(imax);
        windingHeads(imax, l);
        for (int n = 0; n < 3; ++n) {
            Textimax[n] = entry(imax, indexed("Textimax", n), 6);
            l->addWidget(Textimax[n], 1, n + 1);
            windingColumn[n] << Textimax[n];
        }
    }
    grid->addWidget(imax, 2, 0, 1, 4);
    auto* gradient = frame(this, QStringLiteral("frGradient"), QStringLiteral("Gradient (°C)"));
    {
        auto* l = new QGridLayout(gradient);
        windingHeads(gradient, l);
        const char* rows[] = {"Oil Natural (ON)", "Oil Forced (OF)", "Oil Directed (OD)"};
        const char* names[] = {"Textgrd", "Textgrdb", "Textgrdc"};
        for (int k = 0; k < 3; ++k) {
            l->addWidget(new QLabel(QString::fromLatin1(rows[k]), gradient), k + 1, 0);
            for (int n = 0; n < 3; ++n) {
                // Textgrad[n][k] is winding n + 1, row k (ON, OF, OD); each winding's boxes share
                // one base name indexed by the row.
                Textgrad[n][k] = entry(gradient, indexed(names[n], k), 6);
                l->addWidget(Textgrad[n][k], k + 1, n + 1);
                windingColumn[n] << Textgrad[n][k];
            }
        }
    }
    grid->addWidget(gradient, 3, 0, 1, 4);
    auto* ct = frame(this, QStringLiteral("frCT"), QStringLiteral("CT Ratio"));
    {
        auto* l = new QGridLayout(ct);
        windingHeads(ct, l);
        l->addWidget(new QLabel(QStringLiteral("Primary"), ct), 1, 0);
        l->addWidget(new QLabel(QStringLiteral("Secondary"), ct), 2, 0);
        for (int n = 0; n < 3; ++n) {
            Primary[n] = entry(ct, indexed("Primary", n), 6);
            secondary[n] = entry(ct, indexed("secondary", n), 6);
            l->addWidget(Primary[n], 1, n + 1);
            l->addWidget(secondary[n], 2, n + 1);
            windingColumn[n] << Primary[n] << secondary[n];
        }
    }
    grid->addWidget(ct, 4, 0, 1, 4);
    addButtons(top);
    // Every line edit of the window, created above, is watched for focus.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);

    m_controls.bindEach(Optifld, {fField(1)});
    m_controls.bindEach(Optcrc, {fField(3)});
    m_controls.bindEach(Optldc, {fField(4)});
    m_controls.bindEach(Optiwt, {fField(5)});
    // F2 to F25 bind through boxOfField; fields with no box (F3 to F5, the option groups) are
    // skipped.
    for (int field = 2; field <= 25; ++field)
        if (QLineEdit* e = boxOfField(field))
            m_controls.bind(e, {fField(field)});
}

bool frmTrans1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            // After the focus the click would place the cursor: select once the event is done.
            QTimer::singleShot(0, e, [e, this] {
                if (e == Textcw || e == Textgal)
                    e->setSelection(1, e->text().size() - 1);
                else
                    e->selectAll();
            });
        }
    }
    return ParameterWindow::eventFilter(watched, event);
}

QLineEdit* frmTrans1::boxOfField(int field) const
{
    if (field == 2)
        return Textgal;
    if (field == 6)
        return Textcw;
    if (field == 10)
        return Textpr;
    if (field >= 7 && field <= 9)
        return Textimax[field - 7];
    // Gradients run row by row: F11 to F13 are ON for windings 1 to 3, F14 to F16 OF, F17 to F19
    // OD. F15 gives winding 2, OF.
    if (field >= 11 && field <= 19)
        return Textgrad[(field - 11) % 3][(field - 11) / 3];
    if (field >= 20 && field <= 22)
        return Primary[field - 20];
    if (field >= 23 && field <= 25)
        return secondary[field - 23];
    return nullptr;
}

void frmTrans1::Form_Load()
{
    const qint32 w3 = m_program.wMask(3);
    // A winding's column shows only while krv111WindingActive holds for it, from the enabled
    // inputs and W3.
    for (int n = 1; n <= 3; ++n)
        for (QWidget* w : windingColumn[n - 1])
            w->setVisible(krv111WindingActive(n, m_program.state.pyrxEnabledMask, w3));
    frmini();
}

void frmTrans1::frmini()
{
    const Krv111TransformerValues v = readKrv111Transformer(m_program.context().note.dataString);
    for (int field = 2; field <= 25; ++field)
        if (QLineEdit* e = boxOfField(field))
            setWholeText(e, v.box[field]);
    const QSet<FieldKey> outside = fieldsOutside(m_program.context());
    // Fluid 1 is Mineral; circulation 1 Natural, 0 Forced, anything else Directed; air 1 Natural
    // (Optldc[1]); winding type 1 Rectangular.
    showOption({Optifld[0], Optifld[1]}, Optifld[v.fluidType == 1 ? 0 : 1], outside.contains(fField(1)));
    showOption({Optcrc[0], Optcrc[1], Optcrc[2]}, Optcrc[v.circulation == 1 ? 0 : v.circulation == 0 ? 1 : 2],
               outside.contains(fField(3)));
    showOption({Optldc[0], Optldc[1]}, Optldc[v.air == 1 ? 1 : 0], outside.contains(fField(4)));
    showOption({Optiwt[0], Optiwt[1]}, Optiwt[v.windingType == 1 ? 0 : 1], outside.contains(fField(5)));
    showKeptNote(lblKept, krv111KeptNote(m_program.context(), [](const FieldKey& k) { return k.first == QLatin1Char('F'); }));
    m_controls.filled();
}

bool frmTrans1::Capply_Click()
{
    Krv111TransformerValues v;
    v.fluidType = Optifld[0]->isChecked() ? 1 : 0;
    // With no option selected, from an outside value, the fields read as fluid 0, circulation 2,
    // air 0 and winding type 0.
    v.circulation = Optcrc[0]->isChecked() ? 1 : Optcrc[1]->isChecked() ? 0 : 2;
    v.air = Optldc[1]->isChecked() ? 1 : 0;
    v.windingType = Optiwt[0]->isChecked() ? 1 : 0;
    for (int field = 2; field <= 25; ++field)
        if (QLineEdit* e = boxOfField(field))
            v.box[field] = e->text();
    const bool ok = applyKrv111Transformer(m_program, v, editedFields());
    // The texts come back from the apply function and are shown even when it fails.
    for (int field = 2; field <= 25; ++field)
        if (QLineEdit* e = boxOfField(field))
            e->setText(v.box[field]);
    applyFailed = !ok;
    return ok;
}

Krv111Ratings frmTrans1::ratings() const
{
    Krv111Ratings r;
    for (int n = 0; n < 3; ++n) {
        // Read from the boxes as they stand, unapplied edits included, taking each text's leading
        // number.
        r.maxCurrent[n] = leadingNumberValue(Textimax[n]->text());
        r.primary[n] = leadingNumberValue(Primary[n]->text());
        r.secondary[n] = leadingNumberValue(secondary[n]->text());
    }
    return r;
}

// ---------------------------------------------------------------- the set

ParameterWindows::ParameterWindows(Krv111Program& program, QWidget* owner) : m_program(program), m_owner(owner) {}

ParameterWindows::~ParameterWindows()
{
    // A window already deleted leaves a null pointer, and deleting null does nothing.
    delete m_sys.data();
    delete m_option.data();
    delete m_trans.data();
}

template <class W> W* ParameterWindows::ensure(QPointer<W>& window)
{
    // A window is created once and deleted after it finishes, which nulls the pointer, so the next
    // call builds a new one.
    if (!window) {
        window = new W(m_program, m_owner);
        window->setWindowModality(Qt::ApplicationModal);
        // Closed by OK, Cancel or the close box: unloaded without a further Apply.
        QObject::connect(window.data(), &QDialog::finished, window.data(), &QObject::deleteLater);
    }
    // Every call reloads from the data string, even for a window that already exists.
    window->Form_Load();
    return window;
}

template <class W> void ParameterWindows::unload(QPointer<W>& window)
{
    if (!window)
        return;
    // A refused unload leaves the window in place.
    if (!window->Form_Unload())
        return;   // stays loaded, hidden; the next load fills it again
    delete window.data();
}

void ParameterWindows::loadSystemWindow() { ensure(m_sys); }
void ParameterWindows::unloadSystemWindow() { unload(m_sys); }
void ParameterWindows::loadTransformerWindow() { ensure(m_trans); }
void ParameterWindows::unloadTransformerWindow() { unload(m_trans); }
void ParameterWindows::loadOptionWindow() { ensure(m_option); }
void ParameterWindows::unloadOptionWindow() { unload(m_option); }

frmSys4* ParameterWindows::showSystem(bool modal)
{
    frmSys4* w = ensure(m_sys);
    // exec blocks until the window closes; the pointer returned is null once the window has been
    // deleted.
    modal ? (void)w->exec() : w->show();
    return m_sys;
}

frmPyrxOption* ParameterWindows::showOption(bool modal)
{
    frmPyrxOption* w = ensure(m_option);
    modal ? (void)w->exec() : w->show();
    return m_option;
}

frmTrans1* ParameterWindows::showTransformer(bool modal)
{
    frmTrans1* w = ensure(m_trans);
    modal ? (void)w->exec() : w->show();
    return m_trans;
}

qint32 ParameterWindows::optionM1()
{
    // An existing window is read as it stands, without a reload; only a missing one is created and
    // loaded.
    if (!m_option)
        ensure(m_option);
    return m_option->m1();
}

Krv111Ratings ParameterWindows::transformerBoxes()
{
    // Same as optionM1: ratings come from an open window's boxes, or from a fresh load.
    if (!m_trans)
        ensure(m_trans);
    return m_trans->ratings();
}

} // namespace krv111
