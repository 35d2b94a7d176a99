/*
 * Builds the system-parameter dialog: the constructor adds a channel-title frame and an LTC frame
 * to the frames SystemDialog provides, lays them all out in four columns and ends by calling
 * frmini. frmini reads SystemValues from the context's note and format level into m_values, asks
 * systemLayout which controls the model has, and sets their visibility. It then calls showValues
 * to copy m_values into the controls. butApply_Click runs the other way: takeValues copies every
 * control back into m_values, applySystemValues writes them, and the text boxes are refilled from
 * m_values before the rejected entries are reported.
 */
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

frmSys8::frmSys8(frmSDI& main) : SystemDialog(main, true)
{
    frTTL = frame(this, QStringLiteral("frTTL"), QStringLiteral("Channel x Titles"));
    {
        // The group keeps the four title options exclusive; it is parented to frTTL, so it is
        // deleted with the frame.
        auto* group = new QButtonGroup(frTTL);
        auto* layout = new QVBoxLayout(frTTL);
        const char* const captions[] = {"OFF", "MANTK (Main Tank Temperature)", "AMBNT (Ambient Temperature)",
                                        "BOTTO (Bottom Oil Temperature)"};
        // Index i is also the title code: frmini looks a chosen code up in layout.titleOption and
        // shows or hides optTTL[i] by that same index.
        for (int i = 0; i < 4; ++i) {
            optTTL[i] = new QRadioButton(QString::fromLatin1(captions[i]), frTTL);
            optTTL[i]->setObjectName(QStringLiteral("optTTL_%1").arg(i));
            group->addButton(optTTL[i]);
            layout->addWidget(optTTL[i]);
        }
        // OFF is only the starting state; frmini, called at the end of the constructor, shows the
        // values actually read.
        optTTL[0]->setChecked(true);
    }

    frLTC = frame(this, QStringLiteral("frLTC"), QStringLiteral("LTC Parameters"));
    {
        auto* form = new QFormLayout(frLTC);
        txtSTEP = entryBox(frLTC, QStringLiteral("txtSTEP"));
        txtDELAY = entryBox(frLTC, QStringLiteral("txtDELAY"));
        // txtIDF is made here but added as the last row, after the Auto Delay box, and frmini
        // hides that row's label through labelForField.
        txtIDF = entryBox(frLTC, QStringLiteral("txtIDF"));
        form->addRow(QStringLiteral("Step Size (°C)"), txtSTEP);
        form->addRow(QStringLiteral("Delay (Sec)"), txtDELAY);
        auto* autoBox = new QGroupBox(QStringLiteral("Auto Delay"), frLTC);
        optAUTO = twoOptions(autoBox, QStringLiteral("optAUTO"), QStringLiteral("On"), QStringLiteral("Off"));
        optAUTO[0]->setChecked(true);
        form->addRow(autoBox);
        form->addRow(QStringLiteral("Initial Differential (°C)"), txtIDF);
    }

    followPickers(m_values.pickers);
    // Frames not created in this constructor, such as frRTD, frPV and frHYS, come from
    // SystemDialog.
    layOut({column({frTTL, frLTC, frRTD}), column({frFlash, frCons, frOper, frSFR}), column({frPV, frDLS, frSCL, frHYS}),
            column({frSBK, frALT})});
    frmini();
}

void frmSys8::frmini()
{
    // The hysteresis frame stays hidden, yet showValues still fills txtHYS and takeValues reads it
    // back, so the stored text passes through as it came.
    frHYS->setVisible(false);
    Gen1Context& ctx = m_main.context();
    // m_values is replaced whole, so edits not yet applied are dropped on each call.
    m_values = readSystemValues(ctx.note, ctx.cfgLevel);
    const SystemLayout layout = systemLayout(ctx.unit.modelType, ctx.cfgLevel, m_main.pvHourly);
    // A title the model offers no option for stays as it came, shown with none chosen.
    if (layout.titles && m_values.title.chosen && !layout.titleOption[size_t(*m_values.title.chosen)])
        m_values.title.chosen.reset();
    frLTC->setVisible(layout.ltc);
    txtIDF->setVisible(layout.initialDifferential);
    // addRow with a string created the label, so it is found through the form layout; if the
    // layout is not a QFormLayout, the label keeps its visibility.
    if (auto* form = qobject_cast<QFormLayout*>(frLTC->layout()))
        if (QWidget* label = form->labelForField(txtIDF))
            label->setVisible(layout.initialDifferential);
    for (int k = 0; k < 3; ++k) {
        txtRTD[k]->setVisible(layout.rtd[k]);
        lblRTD[k]->setVisible(layout.rtd[k]);
    }
    // A title no option shows is shown out of range even where the model has no titles, so
    // that it can be mended.
    frTTL->setVisible(layout.titles || !m_values.title.chosen);
    frTTL->setTitle(layout.titlesCaption);
    for (int i = 0; i < 4; ++i)
        optTTL[i]->setVisible(layout.titleOption[i]);
    optPV[1]->setText(layout.pvSecondCaption);
    frDLS->setVisible(layout.daylightAndScale);
    frSCL->setVisible(layout.daylightAndScale);
    frSBK->setVisible(layout.setbackAndAlarmTime);
    frALT->setVisible(layout.setbackAndAlarmTime);
    // Runs last, after every visibility has been settled from the layout.
    showValues();
}

void frmSys8::showValues()
{
    const SystemValues& v = m_values;
    // The array is copied into a list in index order, so a list position is the title code it
    // stands for.
    showChoice(QList<QRadioButton*>(optTTL.begin(), optTTL.end()), v.title, frTTL);
    for (int k = 0; k < 3; ++k)
        txtRTD[k]->setText(v.rtdOffset[k]);
    txtSTEP->setText(v.stepSize);
    txtDELAY->setText(v.delay);
    txtIDF->setText(v.initialDifferential);
    txtHYS->setText(v.hysteresis);
    txtSbkT->setText(v.setbackTemperature);
    txtSbkA->setText(v.setbackCurrent);
    showChoice(optDCN, v.conserver, frCons);
    showChoice(optFLS, v.flash, frFlash);
    showChoice(optOPT, v.operatorSetup, frOper);
    showChoice(optSFR, v.sfrCoil, frSFR);
    // The Auto Delay box has no member of its own, so it is reached as optAUTO[0]'s parent.
    showChoice(optAUTO, v.autoDelay, optAUTO[0]->parentWidget());
    showChoice(optPV, v.peakValley, frPV);
    showChoice(optDLS, v.daylightSaving, frDLS);
    showChoice(optSCL, v.scaleRange, frSCL);
    showPickers(v.pickers);
}

// Hidden controls are read too, so a hidden box such as txtIDF or txtHYS sends back the text that
// showValues put in it.
void frmSys8::takeValues()
{
    SystemValues& v = m_values;
    takeChoice(QList<QRadioButton*>(optTTL.begin(), optTTL.end()), v.title);
    for (int k = 0; k < 3; ++k)
        v.rtdOffset[k] = txtRTD[k]->text();
    v.stepSize = txtSTEP->text();
    v.delay = txtDELAY->text();
    v.initialDifferential = txtIDF->text();
    v.hysteresis = txtHYS->text();
    v.setbackTemperature = txtSbkT->text();
    v.setbackCurrent = txtSbkA->text();
    takeChoice(optDCN, v.conserver);
    takeChoice(optFLS, v.flash);
    takeChoice(optOPT, v.operatorSetup);
    takeChoice(optSFR, v.sfrCoil);
    takeChoice(optAUTO, v.autoDelay);
    takeChoice(optPV, v.peakValley);
    takeChoice(optDLS, v.daylightSaving);
    takeChoice(optSCL, v.scaleRange);
}

void frmSys8::butApply_Click()
{
    // takeValues must come first so that applySystemValues works on the user's edits in m_values.
    takeValues();
    Gen1Context& ctx = m_main.context();
    const QString messages = applySystemValues(ctx.note, ctx.cfgLevel, ctx.unit.modelType, m_main.pvHourly, m_values);
    // The entries that passed show their rewritten text.
    for (int k = 0; k < 3; ++k)
        txtRTD[k]->setText(m_values.rtdOffset[k]);
    // txtIDF and the option choices are not refilled here; they keep what the user left in them.
    txtSTEP->setText(m_values.stepSize);
    txtDELAY->setText(m_values.delay);
    txtHYS->setText(m_values.hysteresis);
    txtSbkT->setText(m_values.setbackTemperature);
    txtSbkA->setText(m_values.setbackCurrent);
    // Reported only after the boxes show the rewritten text.
    reportRejected(messages);
}

} // namespace j5w
