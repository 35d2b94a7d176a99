/*
 * Builds the retransmit editor window: a Source radio frame beside Zero Scale and Full Scale
 * frames, each holding a current box in µA and a reference box whose unit label follows the
 * source. setValues loads a record's entries and stored source code. values reads them back after
 * reformatting each numeric box, and applyLayout shows only the sources the caller offers. clsRtx
 * wraps the window, forwarding values and titles and showing it on request.
 */
#include "gen1/configurators/j5w/frmRtx.h"

#include "common/text/NumberText.h"
#include "gen1/common/EntryCheck.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/ParameterDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace j5w {

namespace {
QString utf(const char* s) { return QString::fromUtf8(s); }

// The box's number rewritten in a format; text that is not a number stays as typed, for the
// update's check to refuse.
QString rewritten(QLineEdit* box, const QString& format)
{
    // Only text that parses as a number is rewritten, and the box itself changes, so reading
    // values also updates what the user sees.
    if (const std::optional<double> number = typedNumber(box->text()))
        box->setText(patternText(*number, format));
    return box->text();
}
} // namespace

frmRtx::frmRtx(QWidget* owner, const QStringList& options) : EditorWindow(owner, QStringLiteral("Analog Retransmit Setup"))
{
    setObjectName(QStringLiteral("frmRtx"));
    R_source = optionFrame(QStringLiteral("R_source"), QStringLiteral("Source"), options, source);

    // The lambda fills the box and label pointers through its reference parameters, so one builder
    // serves both scale frames.
    const auto scaleFrame = [&](const QString& name, const QString& caption, QLineEdit*& current, const QString& currentName,
                                QLineEdit*& reference, const QString& referenceName, QLabel*& referenceUnit) {
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto* grid = new QGridLayout(frame);
        current = entryBox(frame, currentName, 6);
        reference = entryBox(frame, referenceName, 7);
        referenceUnit = new QLabel(utf("°C"), frame);
        grid->addWidget(current, 0, 0);
        grid->addWidget(new QLabel(utf("µA"), frame), 0, 1);
        grid->addWidget(reference, 1, 0);
        grid->addWidget(referenceUnit, 1, 1);
        return frame;
    };
    auto* zero = scaleFrame(QStringLiteral("R_zero"), QStringLiteral("Zero Scale"), Zero_I, QStringLiteral("Zero_I"), Zero_T,
                            QStringLiteral("Zero_T"), lblZeroT);
    auto* full = scaleFrame(QStringLiteral("R_full"), QStringLiteral("Full Scale"), Full_I, QStringLiteral("Full_I"), Full_T,
                            QStringLiteral("Full_T"), lblFullT);
    auto* row = new QHBoxLayout;
    row->addWidget(R_source);
    auto* scales = new QVBoxLayout;
    scales->addWidget(zero);
    scales->addWidget(full);
    scales->addStretch();
    row->addLayout(scales);
    mainLayout()->addLayout(row);
    addButtons();
    // Clicking a source reruns showSource, so the reference format and unit labels switch at once.
    connect(source, &QButtonGroup::idClicked, this, &frmRtx::showSource);
}

void frmRtx::showSource(int option)
{
    // A negative option means no button shows the stored source; the frame then carries the stored
    // code, and the empty text clears that mark once an option is chosen.
    markOutOfRange(R_source, option >= 0 ? QString()
                                         : QStringLiteral("Kept: the record holds the source code %1, which no option "
                                                          "shows. It stays as it is, and the configuration cannot be sent, "
                                                          "until you choose an option.")
                                               .arg(m_storedCode));
    // fmtS is read by values() when it rewrites the reference boxes, so the last source shown
    // decides their format.
    fmtS = rtxReferenceFormat(option);
    // Only RtxILoad reads in amperes; every other source reads in degrees Celsius.
    const QString unit = option == RtxILoad ? QStringLiteral("A") : utf("°C");
    lblZeroT->setText(unit);
    lblFullT->setText(unit);
}

RtxValues frmRtx::values()
{
    RtxValues v;
    v.source = selectedOption(source, -1);
    // The stored code goes out unchanged, so a record whose source no option shows can still be
    // compared and written back.
    v.storedCode = m_storedCode;
    // The current boxes are rewritten with the pattern "0"; the reference boxes use the source's
    // fmtS.
    v.zeroI = rewritten(Zero_I, QStringLiteral("0"));
    v.fullI = rewritten(Full_I, QStringLiteral("0"));
    v.zeroT = rewritten(Zero_T, fmtS);
    v.fullT = rewritten(Full_T, fmtS);
    return v;
}

void frmRtx::setValues(const RtxValues& v)
{
    // The stored code is set before showSource, because its out-of-range note quotes it.
    m_storedCode = v.storedCode;
    selectOption(source, v.source);
    showSource(v.source);
    Zero_I->setText(v.zeroI);
    Full_I->setText(v.fullI);
    Zero_T->setText(v.zeroT);
    Full_T->setText(v.fullT);
}

void frmRtx::applyLayout(const QList<SourceOffer>& offered)
{
    // Every button is hidden first so that only the offered sources show; an offered source can be
    // visible yet disabled.
    for (QAbstractButton* b : source->buttons())
        b->setVisible(false);
    for (const SourceOffer& offer : offered) {
        QAbstractButton* b = source->button(offer.option);
        b->setEnabled(offer.enabled);
        b->setVisible(true);
    }
    // The window is resized to fit the buttons left visible.
    adjustSize();
}

clsRtx::clsRtx(QWidget* owner, const LineProfile& profile)
    : EditorWrapper(new frmRtx(owner, rtxOptionCaptions(profile)))
{
}

void clsRtx::setRtxTitle(const QList<std::pair<QString, int>>& visibleItems, const QString& title)
{
    window()->fillTitles(visibleItems, title);
}

void clsRtx::setShowForm(bool show, const QList<SourceOffer>& offered)
{
    // With show false nothing is done here; setValues has already filled the window either way.
    if (show) {
        window()->show();
        window()->applyLayout(offered);
    }
}

} // namespace j5w
