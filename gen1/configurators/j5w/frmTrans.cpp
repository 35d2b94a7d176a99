/*
 * Builds the transformer-parameter dialog from small local helpers, places its frames on a grid
 * above the buttons from ParameterDialog, and calls frmini. frmini hides the cooling-stages frame,
 * reads TransformerValues from the note into m_values and shows them. butApply_Click copies every
 * control back into m_values, passes them to applyTransformerValues with the context's format
 * level, shows m_values again and reports the returned messages. Most choices map a button's
 * caption position straight to the stored value. Fluid type and winding type go through two
 * helpers instead, because their captions are shown in the reverse of their stored order.
 */
#include "gen1/configurators/j5w/frmTrans.h"

#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace j5w {

frmTrans::frmTrans(frmSDI& main) : ParameterDialog(main, QStringLiteral("Transformer Parameter"))
{
    // Each frame is a group box owned by the dialog, so it is deleted with it; the caller supplies
    // its object name.
    const auto frame = [this](const QString& name, const QString& caption) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    const auto entry = [this](QWidget* parent, const QString& name) { return entryBox(parent, name); };
    // A list position equals a caption position, not a stored value; the group makes the buttons
    // exclusive, and button i is named name_i.
    const auto options = [&](QGroupBox* box, const QString& name, const QStringList& captions, bool vertical) {
        auto* group = new QButtonGroup(box);
        // The static_cast gives both branches of the conditional the common type QBoxLayout*.
        QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
        QList<QRadioButton*> list;
        for (int i = 0; i < captions.size(); ++i) {
            auto* button = new QRadioButton(captions.at(i), box);
            button->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
            group->addButton(button);
            layout->addWidget(button);
            list << button;
        }
        return list;
    };
    // Returns the frame and its single entry box as a pair, unpacked by the structured bindings
    // below.
    const auto single = [&](const QString& frameName, const QString& caption, const QString& name) {
        QGroupBox* box = frame(frameName, caption);
        QLineEdit* edit = entry(box, name);
        (new QHBoxLayout(box))->addWidget(edit);
        return std::pair{box, edit};
    };

    QGroupBox* frFLT = frame(QStringLiteral("frFLT"), QStringLiteral("Type of Cooling Fluid "));
    auto flt = options(frFLT, QStringLiteral("optFLT"), {QStringLiteral("Mineral"), QStringLiteral("Silicon")}, false);
    // The returned list is copied into fixed two-element members, which relies on exactly two
    // captions having been passed.
    optFLT = {flt[0], flt[1]};
    QGroupBox* frWDT = frame(QStringLiteral("frWDT"), QStringLiteral("Winding Type"));
    auto wdt = options(frWDT, QStringLiteral("optWDT"), {QStringLiteral("Rectangular"), QStringLiteral("Cylindrical")}, false);
    optWDT = {wdt[0], wdt[1]};
    auto [frPRT, prt] = single(QStringLiteral("frPRT"), QStringLiteral("Power Rating (MVA)"), QStringLiteral("txtPRT"));
    txtPRT = prt;
    QGroupBox* frFCR = frame(QStringLiteral("frFCR"), QStringLiteral("Cooling Fluid Circulation"));
    {
        // Shown as Forced, Natural, Directed; indexed by the stored code.
        auto* group = new QButtonGroup(frFCR);
        auto* layout = new QHBoxLayout(frFCR);
        const char* captions[] = {"Forced", "Natural", "Directed"};
        // Built by hand rather than with options, so optFCR is a three-element array indexed by
        // code; code 2, Directed, is the option frmini makes visible again.
        for (int i : {0, 1, 2}) {
            optFCR[i] = new QRadioButton(QString::fromLatin1(captions[i]), frFCR);
            optFCR[i]->setObjectName(QStringLiteral("optFCR_%1").arg(i));
            group->addButton(optFCR[i]);
            layout->addWidget(optFCR[i]);
        }
    }
    QGroupBox* frACR = frame(QStringLiteral("frACR"), QStringLiteral("Air Circulation"));
    auto acr = options(frACR, QStringLiteral("optACR"), {QStringLiteral("Forced"), QStringLiteral("Natural")}, false);
    optACR = {acr[0], acr[1]};
    auto [frIMX, imx] = single(QStringLiteral("frIMX"), QStringLiteral("Maximum Current Rating (A)"), QStringLiteral("txtIMX"));
    txtIMX = imx;
    auto [frFLC, flc] = single(QStringLiteral("frFLC"), QStringLiteral("Fluid Capacity (Gallons)"), QStringLiteral("txtFLC"));
    txtFLC = flc;
    auto [frCWT, cwt] = single(QStringLiteral("frCWT"), QStringLiteral("Core Weight (Tons)"), QStringLiteral("txtCWT"));
    txtCWT = cwt;
    auto [frLVR, lvr] = single(QStringLiteral("frLVR"), QStringLiteral("Low Voltage Winding R (mohm)"), QStringLiteral("txtLVR"));
    txtLVR = lvr;
    QGroupBox* frGRD = frame(QStringLiteral("frGRD"), QStringLiteral("Gradient (°C)"));
    {
        // One labelled row per gradient; txtGRD[k] matches gradient[k] in showValues and
        // butApply_Click.
        auto* form = new QFormLayout(frGRD);
        const char* labels[] = {"Oil Natural (ON)", "Oil Forced (OF)", "Oil Directed (OD)"};
        for (int k = 0; k < 3; ++k) {
            txtGRD[k] = entry(frGRD, QStringLiteral("txtGRD_%1").arg(k));
            form->addRow(QString::fromLatin1(labels[k]), txtGRD[k]);
        }
    }
    // Bound to csgFrame rather than frCSG so the member is not shadowed; the member is kept
    // because frmini hides this frame.
    auto [csgFrame, csg] = single(QStringLiteral("frCSG"), QStringLiteral("Cooling Stages"), QStringLiteral("txtCSG"));
    frCSG = csgFrame;
    txtCSG = csg;
    auto [frHVR, hvr] = single(QStringLiteral("frHVR"), QStringLiteral("High Voltage Winding R (ohm)"), QStringLiteral("txtHVR"));
    txtHVR = hvr;

    // Three columns of frames; frGRD spans rows 3 and 4 of column 0, so the rest of row 4 stays
    // empty.
    auto* grid = new QGridLayout;
    grid->addWidget(frFLT, 0, 0);
    grid->addWidget(frWDT, 0, 1);
    grid->addWidget(frPRT, 0, 2);
    grid->addWidget(frFCR, 1, 0);
    grid->addWidget(frACR, 1, 1);
    grid->addWidget(frIMX, 1, 2);
    grid->addWidget(frFLC, 2, 0);
    grid->addWidget(frCWT, 2, 1);
    grid->addWidget(frLVR, 2, 2);
    grid->addWidget(frGRD, 3, 0, 2, 1);
    grid->addWidget(frCSG, 3, 1);
    grid->addWidget(frHVR, 3, 2);
    // SetFixedSize keeps the dialog at its layout's size hint and stops the user from resizing it.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    // The base's buttons go below the grid.
    addButtons(layout);
    frmini();
}

void frmTrans::frmini()
{
    // txtCSG is never filled or read in this file, so the frame is kept hidden on every call.
    frCSG->setVisible(false);
    optFCR[2]->setVisible(true);
    // m_values is replaced whole, dropping any edits not yet applied.
    m_values = readTransformerValues(m_main.context().note);
    showValues();
}

void frmTrans::showValues()
{
    const TransformerValues& v = m_values;
    txtCWT->setText(v.coreWeight);
    txtFLC->setText(v.fluidCapacity);
    for (int k = 0; k < 3; ++k)
        txtGRD[k]->setText(v.gradient[k]);
    txtHVR->setText(v.highResistance);
    txtIMX->setText(v.maxCurrent);
    txtLVR->setText(v.lowResistance);
    txtPRT->setText(v.powerRating);
    // fluidTypeOptions puts Silicon first, so a stored 0 checks optFLT[1], although Silicon is the
    // second caption.
    showChoice(fluidTypeOptions(), v.fluidType, optFLT[0]->parentWidget());
    // Fluid circulation and air circulation pass their buttons in caption order, which is also
    // their stored order.
    showChoice(QList<QRadioButton*>(optFCR.begin(), optFCR.end()), v.fluidCirculation, optFCR[0]->parentWidget());
    showChoice(optACR, v.airCirculation, optACR[0]->parentWidget());
    showChoice(windingTypeOptions(), v.windingType, optWDT[0]->parentWidget());
}

QList<QRadioButton*> frmTrans::fluidTypeOptions() const
{
    return {optFLT[1], optFLT[0]};   // 0 silicon, 1 mineral
}

QList<QRadioButton*> frmTrans::windingTypeOptions() const
{
    return {optWDT[1], optWDT[0]};   // 0 cylindrical, 1 rectangular
}

// Choices are read through the same lists that showValues used, so a value that was shown and not
// changed comes back as the same value.
void frmTrans::butApply_Click()
{
    TransformerValues& v = m_values;
    takeChoice(fluidTypeOptions(), v.fluidType);
    takeChoice(windingTypeOptions(), v.windingType);
    takeChoice(optACR, v.airCirculation);
    takeChoice(QList<QRadioButton*>(optFCR.begin(), optFCR.end()), v.fluidCirculation);
    v.powerRating = txtPRT->text();
    v.lowResistance = txtLVR->text();
    v.maxCurrent = txtIMX->text();
    v.highResistance = txtHVR->text();
    for (int k = 0; k < 3; ++k)
        v.gradient[k] = txtGRD[k]->text();
    v.fluidCapacity = txtFLC->text();
    v.coreWeight = txtCWT->text();
    Gen1Context& ctx = m_main.context();
    // v is m_values, so the showValues call after it shows whatever applyTransformerValues left
    // there, choices included.
    const QString messages = applyTransformerValues(ctx.note, ctx.cfgLevel, v);
    showValues();
    // Reported only after the controls have been refreshed.
    reportRejected(messages);
}

} // namespace j5w
