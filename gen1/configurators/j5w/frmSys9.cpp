#include "gen1/configurators/j5w/frmSys9.h"

#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace j5w {

frmSys9::frmSys9(frmSDI& main) : SystemDialog(main, false)
{
    frTTL = frame(this, QStringLiteral("frTTL"), QStringLiteral("Channel Titles"));
    {
        // One column of options per channel, the captions in the column after them; hidden
        // channels take their columns out, so the captions follow the last shown channel.
        auto* grid = new QGridLayout(frTTL);
        for (int channel = 1; channel <= 3; ++channel) {
            m_columnHeads[channel - 1] = new QLabel(QStringLiteral("Ch %1").arg(channel), frTTL);
            grid->addWidget(m_columnHeads[channel - 1], 0, channel - 1, Qt::AlignHCenter);
            auto* group = new QButtonGroup(frTTL);
            for (int code = 0; code < kFkTitleCodes; ++code) {
                const int index = 9 * (channel - 1) + code;
                auto* option = new QRadioButton(frTTL);
                option->setObjectName(QStringLiteral("optTTL_%1").arg(index));
                option->setAccessibleName(QStringLiteral("Ch %1 ").arg(channel) + fkTitleCaption(code));
                group->addButton(option);
                grid->addWidget(option, 1 + code, channel - 1, Qt::AlignHCenter);
                m_titles[index] = option;
            }
        }
        for (int code = 0; code < kFkTitleCodes; ++code) {
            m_titleLabels[code] = new QLabel(fkTitleCaption(code), frTTL);
            grid->addWidget(m_titleLabels[code], 1 + code, 3);
        }
    }
    followPickers(m_values.pickers);
    layOut({column({frTTL, frRTD}), column({frOper, frFlash, frCons, frSFR}), column({frPV, frSCL, frDLS, frHYS}),
            column({frSBK, frALT})});
    frmini();
}

void frmSys9::frmini()
{
    Gen1Context& ctx = m_main.context();
    m_values = readFkSystemValues(ctx.note, ctx.unit.modelType, m_main.loadingDefaults);
    frHYS->setVisible(false);
    frPV->setVisible(true);
    frSCL->setVisible(true);
    frDLS->setVisible(true);
    frPV->setTitle(QStringLiteral("Peak/Valley Event"));
    optPV[0]->setText(QStringLiteral("Continuous"));
    optPV[1]->setText(QStringLiteral("Hourly"));
    const int channels = fkChannelCount(ctx.unit.modelType);
    bool offShown = false;
    for (int channel = 1; channel <= 3; ++channel) {
        // A title no option shows is shown out of range on a channel the model does not
        // measure too, so that it can be mended.
        const bool shown = channel <= channels || !m_values.title[channel - 1].chosen;
        m_columnHeads[channel - 1]->setVisible(shown);
        for (int code = 0; code < kFkTitleCodes; ++code)
            optTTL(channel, code)->setVisible(shown);
        txtRTD[channel - 1]->setVisible(channel <= channels);
        lblRTD[channel - 1]->setVisible(channel <= channels);
        offShown = offShown || (shown && channel > 1);
    }
    // Channel 1 is never off; without another column no column offers OFF.
    optTTL(1, 0)->setVisible(false);
    m_titleLabels[0]->setVisible(offShown);
    showValues();
}

void frmSys9::showValues()
{
    const FkSystemValues& v = m_values;
    for (int k = 0; k < 3; ++k) {
        showChoice(titleOptions(k + 1), v.title[k], m_columnHeads[k]);
        txtRTD[k]->setText(v.rtdOffset[k]);
    }
    txtSbkT->setText(v.setbackTemperature);
    showChoice(optDCN, v.conserver, frCons);
    showChoice(optFLS, v.flash, frFlash);
    showChoice(optOPT, v.operatorSetup, frOper);
    showChoice(optSFR, v.sfrCoil, frSFR);
    showChoice(optPV, v.peakValley, frPV);
    showChoice(optSCL, v.scaleRange, frSCL);
    showChoice(optDLS, v.daylightSaving, frDLS);
    showPickers(v.pickers);
}

void frmSys9::takeValues()
{
    FkSystemValues& v = m_values;
    for (int k = 0; k < 3; ++k) {
        takeChoice(titleOptions(k + 1), v.title[k]);
        v.rtdOffset[k] = txtRTD[k]->text();
    }
    v.setbackTemperature = txtSbkT->text();
    takeChoice(optDCN, v.conserver);
    takeChoice(optFLS, v.flash);
    takeChoice(optOPT, v.operatorSetup);
    takeChoice(optSFR, v.sfrCoil);
    takeChoice(optPV, v.peakValley);
    takeChoice(optSCL, v.scaleRange);
    takeChoice(optDLS, v.daylightSaving);
}

QList<QRadioButton*> frmSys9::titleOptions(int channel) const
{
    // Channel 1 offers no OFF: its hidden option is not among those the user can choose.
    QList<QRadioButton*> options{channel == 1 ? nullptr : optTTL(channel, 0)};
    for (int code = 1; code < kFkTitleCodes; ++code)
        options << optTTL(channel, code);
    return options;
}

void frmSys9::butApply_Click()
{
    takeValues();
    Gen1Context& ctx = m_main.context();
    const QString messages = applyFkSystemValues(ctx.note, ctx.cfgLevel, m_values);
    // The entries that passed show their rewritten text; a refused one keeps what was typed.
    for (int k = 0; k < 3; ++k)
        txtRTD[k]->setText(m_values.rtdOffset[k]);
    txtSbkT->setText(m_values.setbackTemperature);
    reportRejected(messages);
}

} // namespace j5w
