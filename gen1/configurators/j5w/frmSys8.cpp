#include "gen1/configurators/j5w/frmSys8.h"

#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace j5w {

namespace {
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// A frame of two options; the first caption is option (1), shown first.
std::array<QRadioButton*, 2> twoOptions(QGroupBox* box, const QString& name, const QString& one, const QString& zero,
                                        bool oneFirst = true)
{
    auto* group = new QButtonGroup(box);
    std::array<QRadioButton*, 2> opt{new QRadioButton(zero, box), new QRadioButton(one, box)};
    auto* layout = new QHBoxLayout(box);
    for (int i : oneFirst ? std::array<int, 2>{1, 0} : std::array<int, 2>{0, 1}) {
        opt[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        group->addButton(opt[i]);
        layout->addWidget(opt[i]);
    }
    return opt;
}

void select(const std::array<QRadioButton*, 2>& opt, bool one)
{
    opt[one ? 1 : 0]->setChecked(true);
}
} // namespace

frmSys8::frmSys8(frmSDI& main) : ParameterDialog(main, QStringLiteral("System Parameters"))
{
    frTTL = frame(this, QStringLiteral("frTTL"), QStringLiteral("Channel x Titles"));
    {
        auto* group = new QButtonGroup(frTTL);
        auto* layout = new QVBoxLayout(frTTL);
        const char* const captions[] = {"OFF", "MANTK (Main Tank Temperature)", "AMBNT (Ambient Temperature)",
                                        "BOTTO (Bottom Oil Temperature)"};
        for (int i = 0; i < 4; ++i) {
            optTTL[i] = new QRadioButton(QString::fromLatin1(captions[i]), frTTL);
            optTTL[i]->setObjectName(QStringLiteral("optTTL_%1").arg(i));
            group->addButton(optTTL[i]);
            layout->addWidget(optTTL[i]);
        }
        optTTL[0]->setChecked(true);
    }

    frLTC = frame(this, QStringLiteral("frLTC"), QStringLiteral("LTC Parameters"));
    {
        auto* form = new QFormLayout(frLTC);
        txtSTEP = entryBox(frLTC, QStringLiteral("txtSTEP"));
        txtDELAY = entryBox(frLTC, QStringLiteral("txtDELAY"));
        txtIDF = entryBox(frLTC, QStringLiteral("txtIDF"));
        form->addRow(QStringLiteral("Step Size (°C)"), txtSTEP);
        form->addRow(QStringLiteral("Delay (Sec)"), txtDELAY);
        auto* autoBox = new QGroupBox(QStringLiteral("Auto Delay"), frLTC);
        optAUTO = twoOptions(autoBox, QStringLiteral("optAUTO"), QStringLiteral("On"), QStringLiteral("Off"));
        optAUTO[0]->setChecked(true);
        form->addRow(autoBox);
        form->addRow(QStringLiteral("Initial Differential (°C)"), txtIDF);
    }

    frRTD = frame(this, QStringLiteral("frRTD"), QStringLiteral("RTD Offset (°C)"));
    {
        auto* form = new QFormLayout(frRTD);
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
        txtSbkT = entryBox(frSBK, QStringLiteral("txtSbkT"), 7);
        txtSbkA = entryBox(frSBK, QStringLiteral("txtSbkA"), 6);
        pickers[0] = newDatePicker(frSBK, QStringLiteral("dtpSbkDate_0"));
        pickers[1] = newTimePicker(frSBK, QStringLiteral("dtpSbkTime_0"));
        pickers[2] = newDatePicker(frSBK, QStringLiteral("dtpSbkDate_1"));
        pickers[3] = newTimePicker(frSBK, QStringLiteral("dtpSbkTime_1"));
        form->addRow(QStringLiteral("Temperature (°C)"), txtSbkT);
        form->addRow(QStringLiteral("Current (A)"), txtSbkA);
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
    for (size_t i = 0; i < pickers.size(); ++i)
        connect(pickers[i], &QDateTimeEdit::dateTimeChanged, this,
                [this, i] { takePicker(pickers[i], m_values.pickers[i]); });

    // Columns; a hidden frame leaves no gap.
    const auto column = [](std::initializer_list<QWidget*> frames) {
        auto* box = new QVBoxLayout;
        for (QWidget* w : frames)
            box->addWidget(w);
        box->addStretch();
        return box;
    };
    auto* columns = new QHBoxLayout;
    columns->addLayout(column({frTTL, frLTC, frRTD}));
    columns->addLayout(column({frFlash, frCons, frOper, frSFR}));
    columns->addLayout(column({frPV, frDLS, frSCL, frHYS}));
    columns->addLayout(column({frSBK, frALT}));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(columns);
    addButtons(layout);
    frmini();
}

void frmSys8::frmini()
{
    frHYS->setVisible(false);
    Gen1Context& ctx = m_main.context();
    m_values = readSystemValues(ctx.note, ctx.cfgLevel);
    const SystemLayout layout = systemLayout(ctx.unit.modelType, ctx.cfgLevel, m_main.pvHourly);
    frLTC->setVisible(layout.ltc);
    txtIDF->setVisible(layout.initialDifferential);
    if (auto* form = qobject_cast<QFormLayout*>(frLTC->layout()))
        if (QWidget* label = form->labelForField(txtIDF))
            label->setVisible(layout.initialDifferential);
    for (int k = 0; k < 3; ++k) {
        txtRTD[k]->setVisible(layout.rtd[k]);
        lblRTD[k]->setVisible(layout.rtd[k]);
    }
    frTTL->setVisible(layout.titles);
    frTTL->setTitle(layout.titlesCaption);
    for (int i = 0; i < 4; ++i)
        optTTL[i]->setVisible(layout.titleOption[i]);
    optPV[1]->setText(layout.pvSecondCaption);
    frDLS->setVisible(layout.daylightAndScale);
    frSCL->setVisible(layout.daylightAndScale);
    frSBK->setVisible(layout.setbackAndAlarmTime);
    frALT->setVisible(layout.setbackAndAlarmTime);
    showValues();
}

void frmSys8::showValues()
{
    const SystemValues& v = m_values;
    optTTL[v.title]->setChecked(true);
    for (int k = 0; k < 3; ++k)
        txtRTD[k]->setText(v.rtdOffset[k]);
    txtSTEP->setText(v.stepSize);
    txtDELAY->setText(v.delay);
    txtIDF->setText(v.initialDifferential);
    txtHYS->setText(v.hysteresis);
    txtSbkT->setText(v.setbackTemperature);
    txtSbkA->setText(v.setbackCurrent);
    select(optDCN, v.conserverOn);
    select(optFLS, v.flashEnabled);
    select(optOPT, v.operatorEnabled);
    select(optSFR, v.sfrEnergized);
    select(optAUTO, v.autoDelayOn);
    select(optPV, v.pvSecond);
    select(optDLS, v.dlsEnabled);
    select(optSCL, v.scale250);
    for (size_t i = 0; i < pickers.size(); ++i) {
        showPicker(pickers[i], v.pickers[i]);
    }
}

void frmSys8::takeValues()
{
    SystemValues& v = m_values;
    for (int i = 0; i < 4; ++i)
        if (optTTL[i]->isChecked())
            v.title = i;
    for (int k = 0; k < 3; ++k)
        v.rtdOffset[k] = txtRTD[k]->text();
    v.stepSize = txtSTEP->text();
    v.delay = txtDELAY->text();
    v.initialDifferential = txtIDF->text();
    v.hysteresis = txtHYS->text();
    v.setbackTemperature = txtSbkT->text();
    v.setbackCurrent = txtSbkA->text();
    v.conserverOn = optDCN[1]->isChecked();
    v.flashEnabled = optFLS[1]->isChecked();
    v.operatorEnabled = optOPT[1]->isChecked();
    v.sfrEnergized = optSFR[1]->isChecked();
    v.autoDelayOn = optAUTO[1]->isChecked();
    v.pvSecond = optPV[1]->isChecked();
    v.dlsEnabled = optDLS[1]->isChecked();
    v.scale250 = optSCL[1]->isChecked();
}

void frmSys8::butApply_Click()
{
    takeValues();
    Gen1Context& ctx = m_main.context();
    const QString messages = applySystemValues(ctx.note, ctx.cfgLevel, ctx.unit.modelType, m_main.pvHourly, m_values);
    // The entries that passed show their rewritten text.
    for (int k = 0; k < 3; ++k)
        txtRTD[k]->setText(m_values.rtdOffset[k]);
    txtSTEP->setText(m_values.stepSize);
    txtDELAY->setText(m_values.delay);
    txtHYS->setText(m_values.hysteresis);
    txtSbkT->setText(m_values.setbackTemperature);
    txtSbkA->setText(m_values.setbackCurrent);
    reportRejected(messages);
}

} // namespace j5w
