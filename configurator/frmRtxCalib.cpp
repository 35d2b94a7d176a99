/*
 * Builds the modeless retransmit calibration window, fills its three channel rows from the main
 * window's configuration record, and sends the chosen coefficients to the unit through the main
 * window. The constructor registers the window as the main window's retransmit client and starts
 * with no method chosen. Choosing a method reloads every row. Checking a channel enables that
 * row's entries for the method. Reading, full-scale and user entries work out dependent values as
 * they change. OK or Apply builds a command from a copy of the record and posts it. statusReceived
 * commits the sent coefficients only on a reply holding "OK". m_updating marks fills the window
 * makes itself, so handlers do not treat them as user edits.
 */
#include "configurator/frmRtxCalib.h"

#include "common/calibration/RtxCalibration.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/record/RtxCoefficients.h"
#include "configurator/frmSDI.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// m_status keeps CR LF line ends for statusText and for appending; only the displayed copy uses
// plain newlines.
const QString kCrLf = QStringLiteral("\r\n");
// Marks an entry whose value the window computed from other entries rather than took from the
// record or the user.
constexpr qint32 kGreen = 0x008000;   // a value the window worked out
constexpr qint32 kBlack = 0;
// After a successful OK, the reply stays on screen this long before the window closes.
constexpr int kUnloadMs = 1000;
constexpr int kFactoryLength = 8;
constexpr int kFirstRow = 2;          // grid rows 0 and 1 hold the headings

// Resets multiplier, limits, value and color on every call, so a green computed value from an
// earlier method turns black. Unit, maximum length and message change only when the setup gives
// one; an empty or zero field keeps what the entry already had.
void setUpEntry(ctrVar* v, const RtxEntrySetup& s)
{
    v->setMult(s.mult);
    v->setMin(s.min);
    v->setMax(s.max);
    v->setValue(s.value);
    v->setColor(kBlack);
    if (!s.unit.isEmpty())
        v->setUnit(s.unit);
    if (s.maxLength > 0)
        v->setMaxLength(s.maxLength);
    if (!s.message.isEmpty())
        v->setCtrMsg(s.message);
}
} // namespace

// Order matters: the controls must exist before registering and before butRestore_Click fills
// them. m_registered lets unregister clear the client exactly once.
frmRtxCalib::frmRtxCalib(frmSDI& sdi, bool userPassword)
    : QWidget(&sdi, Qt::Window)
    , userPass(userPassword)
    , m_sdi(sdi)
{
    setObjectName(QStringLiteral("frmRtxCalib"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analog Retransmit Calibration"));
    buildWindow();
    m_sdi.setRtxCalibrationClient(this);
    m_registered = true;

    setViewButtons(m_buttons, kExitIcon);
    // Set after buildWindow, which gives the factory entries their limits and format but no
    // length.
    for (ctrVar* v : vcFactory)
        v->setMaxLength(kFactoryLength);
    butRestore_Click();
}

frmRtxCalib::~frmRtxCalib()
{
    // A window still open is deleted by the main window before it goes itself; a closed one
    // may outlive the next window's opening and must not undo its registration.
    unregister();
}

// Stops the close timer on every call, but clears the main window's client and active flag only on
// the first. A later call from the destructor therefore cannot clear a client registered by a
// newer window.
void frmRtxCalib::unregister()
{
    tmrUnload->stop();
    if (!m_registered)
        return;
    m_registered = false;
    m_sdi.setRtxCalibrationClient(nullptr);
    m_sdi.frmRtxCalibActive = false;
}

QString frmRtxCalib::statusText() const
{
    return m_status;
}

void frmRtxCalib::setStatus(const QString& text)
{
    m_status = text;
    QString shown = text;
    shown.replace(kCrLf, QStringLiteral("\n"));
    txtStatus->setPlainText(shown);
}

const CfgRecord& frmRtxCalib::record() const { return m_sdi.context().globalCfg; }

QString frmRtxCalib::productTitle() const { return m_sdi.context().program.oem.productTitle; }

void frmRtxCalib::buildWindow()
{
    // A window of its own does not take its parent's font by itself.
    setFont(m_sdi.font());

    auto* methods = new QGroupBox(QStringLiteral("Calibration Method"), this);
    auto* methodLayout = new QVBoxLayout(methods);
    auto* group = new QButtonGroup(this);
    // Four method captions plus "disable" give the five radio buttons. The loop takes
    // captions.at(0) to at(4).
    const QStringList captions = rtxMethodCaptions() << QStringLiteral("disable");
    for (int i = 0; i < 5; ++i) {
        optMethod[i] = new QRadioButton(captions.at(i), methods);
        optMethod[i]->setObjectName(QStringLiteral("optMethod%1").arg(i));
        group->addButton(optMethod[i], i);
        // Only the button being turned on calls the handler. A change of method therefore runs
        // updateControls once, not again for the button turned off.
        connect(optMethod[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMethod_Click(i);
        });
        if (i < 4)
            methodLayout->addWidget(optMethod[i]);
    }
    // Choosing it means no method: it is never on screen.
    optMethod[4]->hide();

    auto* values = new QGroupBox(this);
    auto* grid = new QGridLayout(values);
    const QStringList headings{QStringLiteral("Full Scale"), QStringLiteral("Reading"), QStringLiteral("RTX Coefficients"),
                               QStringLiteral("Channel"), QStringLiteral("Source"), QStringLiteral("Factory"),
                               QStringLiteral("User")};
    for (int i = 0; i < 7; ++i) {
        lblValues[i] = new QLabel(headings.at(i), values);
        lblValues[i]->setAlignment(Qt::AlignCenter);
    }
    // Columns: 0 channel, 1 source, 2 full scale, 3 reading, 4 factory, 5 user. Row 0 holds only
    // the "RTX Coefficients" heading spanning columns 4 and 5.
    grid->addWidget(lblValues[3], 1, 0);
    grid->addWidget(lblValues[4], 1, 1);
    grid->addWidget(lblValues[0], 1, 2);
    grid->addWidget(lblValues[1], 1, 3);
    grid->addWidget(lblValues[2], 0, 4, 1, 2);
    grid->addWidget(lblValues[5], 1, 4);
    grid->addWidget(lblValues[6], 1, 5);
    for (int n = 0; n < 3; ++n) {
        cbChannel[n] = new QCheckBox(QStringLiteral("#%1").arg(n + 1), values);
        lblSource[n] = new QLabel(values);
        vcFull[n] = new ctrVar(values);
        vcReading[n] = new ctrVar(values);
        vcFactory[n] = new ctrVar(values);
        vcUser[n] = new ctrVar(values);
        // The factory and user limits are set only here; updateControls reconfigures just the
        // reading and full-scale entries.
        vcFactory[n]->setMult(kRtxFactoryMult);
        vcFactory[n]->setMin(kRtxFactoryMin);
        vcFactory[n]->setMax(kRtxFactoryMax);
        vcFactory[n]->setFormatTxt(QStringLiteral("0.000000"));
        vcFactory[n]->setCtrMsg(QStringLiteral("Factory Coefficient"));
        vcFactory[n]->setUnit(QString());
        vcUser[n]->setMult(1);
        vcUser[n]->setMin(kRtxUserMin);
        vcUser[n]->setMax(kRtxUserMax);
        vcUser[n]->setFormatTxt(QStringLiteral("0"));
        vcUser[n]->setCtrMsg(QStringLiteral("User Coefficient"));
        vcUser[n]->setUnit(QString());
        const int row = kFirstRow + n;
        grid->addWidget(cbChannel[n], row, 0);
        grid->addWidget(lblSource[n], row, 1);
        grid->addWidget(vcFull[n], row, 2);
        grid->addWidget(vcReading[n], row, 3);
        grid->addWidget(vcFactory[n], row, 4);
        grid->addWidget(vcUser[n], row, 5);
        connect(cbChannel[n], &QCheckBox::clicked, this, [this, n] { cbChannel_Click(n); });
        connect(vcReading[n], &ctrVar::Change, this, [this, n] { vcReading_Change(n); });
        connect(vcFull[n], &ctrVar::Change, this, [this, n] { vcLocalOrUser_Change(n); });
        // The edit flags record changes made outside fills, including a factory value computed in
        // vcReading_Change. sendCalibration passes them on with the values.
        connect(vcUser[n], &ctrVar::Change, this, [this, n] {
            if (!m_updating)
                m_userEdited[n] = true;
            vcLocalOrUser_Change(n);
        });
        connect(vcFactory[n], &ctrVar::Change, this, [this, n] {
            if (!m_updating)
                m_factoryEdited[n] = true;
            setEditState();
        });
    }

    auto* status = new QGroupBox(QStringLiteral("Instructions / Status"), this);
    txtStatus = new QPlainTextEdit(status);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    (new QVBoxLayout(status))->addWidget(txtStatus);

    butOk = new QPushButton(QStringLiteral("OK"), this);
    butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    butApply = new QPushButton(QStringLiteral("Apply"), this);
    butRestore = new QPushButton(QStringLiteral("Restore"), this);
    m_buttons = {butOk, butCancel, butApply, butRestore};
    // OK and Apply send what the entries hold; Cancel and Restore throw unsent edits away.
    setDiscardsTypedText(butCancel);
    setDiscardsTypedText(butRestore);
    connect(butOk, &QPushButton::clicked, this, &frmRtxCalib::butOk_Click);
    connect(butCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(butApply, &QPushButton::clicked, this, &frmRtxCalib::butApply_Click);
    connect(butRestore, &QPushButton::clicked, this, &frmRtxCalib::butRestore_Click);

    // The timeout handler stops the timer before closing, so it fires once per start.
    tmrUnload = new QTimer(this);
    tmrUnload->setObjectName(QStringLiteral("tmrUnload"));
    tmrUnload->setInterval(kUnloadMs);
    connect(tmrUnload, &QTimer::timeout, this, [this] {
        tmrUnload->stop();
        close();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {butOk, butCancel, butApply, butRestore})
        buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    top->addWidget(methods);
    top->addWidget(status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(values);
    layout->addLayout(buttons);
}

// The first checked button among 0..3 wins. The hidden "disable" button, or no checked button,
// gives rtxNoMethod.
int frmRtxCalib::method() const
{
    for (int i = 0; i < 4; ++i)
        if (optMethod[i]->isChecked())
            return i;
    return rtxNoMethod;
}

// setChecked on a button already checked emits no toggled signal, so the handler is called
// directly to refill the rows. m_updating is cleared again at the end of updateControls.
void frmRtxCalib::butRestore_Click()
{
    m_updating = true;
    // Every choice of a method refills the rows, "disable" included.
    if (optMethod[rtxNoMethod]->isChecked())
        optMethod_Click(rtxNoMethod);
    else
        optMethod[rtxNoMethod]->setChecked(true);
    // Under the user password, the two factory methods stay visible but cannot be chosen.
    optMethod[rtxFactoryMeter]->setEnabled(!userPass);
    optMethod[rtxFactoryDirect]->setEnabled(!userPass);
    setStatus(rtxChooseMethodText());
}

void frmRtxCalib::optMethod_Click(int index)
{
    Q_UNUSED(index);
    updateControls();
}

void frmRtxCalib::updateControls()
{
    // Held for the whole refill, so Change signals from setUpEntry and showRecordCoefficients
    // neither mark edits nor compute values.
    m_updating = true;
    const int m = method();
    const QStringList headings = rtxValueHeadings(m);
    lblValues[0]->setText(headings.at(0));
    lblValues[1]->setText(headings.at(1));
    bool anyShown = false;
    for (int n = 0; n < 3; ++n) {
        const RtxRowSetup row = rtxRowSetup(record(), n + 1, m, productTitle(), m_sdi.context().sourceNames);
        // setChecked emits no clicked signal, so cbChannel_Click does not run here; every row
        // starts unchecked and disabled.
        cbChannel[n]->setChecked(false);
        cbChannel[n]->setEnabled(false);
        setRowEnabled(n, false);
        showRecordCoefficients(n);
        setUpEntry(vcReading[n], row.reading);
        setUpEntry(vcFull[n], row.full);
        if (row.shown) {
            cbChannel[n]->setEnabled(row.checkable);
            lblSource[n]->setText(row.sourceName);
            anyShown = true;
        }
        // A hidden row still holds its record coefficients. Its unchecked box keeps it out of the
        // send.
        for (QWidget* w : std::initializer_list<QWidget*>{cbChannel[n], lblSource[n], vcFull[n], vcReading[n],
                                                          vcFactory[n], vcUser[n]})
            w->setVisible(row.shown);
    }
    setStatus(rtxSelectText(anyShown));
    m_updating = false;
    setViewButtons(m_buttons, kExitIcon);
}

// The coefficients as the unit holds them: one outside an entry's limits is shown kept, with
// no message, and goes back as it came unless the user gives the entry another value.
void frmRtxCalib::showRecordCoefficients(int n)
{
    const RtxCfg& e = record().rtx[n];
    // Rounds to the nearest integer and clamps to the int range; a NaN or infinite value becomes
    // 0. For example, 2.6 gives 3, and 1e12 gives the int maximum.
    const auto scaled = [](double v) {
        constexpr double kLimit = std::numeric_limits<int>::max();
        return std::isfinite(v) ? int(std::clamp(std::nearbyint(v), -kLimit, kLimit)) : 0;
    };
    vcFactory[n]->setStoredValue(scaled(double(e.calFactorA) * kRtxFactoryMult));
    vcFactory[n]->setColor(kBlack);
    vcUser[n]->setStoredValue(scaled(double(rtxUserUnits(e.calFactorB))));
    // Cleared after the fill, so the record's own value goes back unchanged unless the entry is
    // edited.
    m_factoryEdited[n] = false;
    m_userEdited[n] = false;
}

void frmRtxCalib::setRowEnabled(int n, bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblSource[n], vcFull[n], vcReading[n], vcFactory[n], vcUser[n]})
        w->setEnabled(enabled);
}

// Ignored during fills. Unchecking a row disables it and reloads the record coefficients, with
// m_updating held so the reload does not count as an edit. Checking a row enables entries
// according to rtxRowControls for the current method.
void frmRtxCalib::cbChannel_Click(int n)
{
    if (m_updating)
        return;
    const int m = method();
    setStatus(rtxInstructions(m, productTitle()));
    if (!cbChannel[n]->isChecked()) {
        setRowEnabled(n, false);
        m_updating = true;
        showRecordCoefficients(n);
        m_updating = false;
        return;
    }
    const RtxRowControls c = rtxRowControls(m);
    lblSource[n]->setEnabled(true);
    vcFull[n]->setEnabled(c.full);
    vcReading[n]->setEnabled(c.reading);
    vcReading[n]->setLocked(c.readingLocked);
    vcFactory[n]->setEnabled(c.factory);
    vcFactory[n]->setLocked(c.factoryLocked);
    vcUser[n]->setEnabled(c.user);
}

void frmRtxCalib::setEditState()
{
    // Passes m_updating through, so the buttons learn whether the change came from a fill by the
    // window itself.
    setEditButtons(m_buttons, m_updating, kCancelIcon);
}

// Only for the factory meter method, and only outside fills. The factory coefficient is worked out
// from the record's full-scale current, its present coefficients and the typed reading. Writing it
// fires the factory entry's Change, which marks it edited.
void frmRtxCalib::vcReading_Change(int n)
{
    setEditState();
    if (m_updating || method() != rtxFactoryMeter)
        return;
    const RtxCfg& e = record().rtx[n];
    const double factory = rtxFactoryFromReading(e.Full_uA, e.calFactorA, e.calFactorB, vcReading[n]->Value());
    vcFactory[n]->setRealValue(float(factory));
    vcFactory[n]->setColor(kGreen);
}

// Only for the user remote method: the remote value is worked out from the local full-scale value
// and the user coefficient, then written into the reading entry.
void frmRtxCalib::vcLocalOrUser_Change(int n)
{
    setEditState();
    if (m_updating || method() != rtxUserRemote)
        return;
    const double remote = rtxRemoteFromLocal(vcFull[n]->RealValue(), vcUser[n]->Value());
    vcReading[n]->setRealValue(float(remote));
    vcReading[n]->setColor(kGreen);
}

void frmRtxCalib::butApply_Click()
{
    sendCalibration();
}

void frmRtxCalib::butOk_Click()
{
    // Set before sending and cleared again by a failing reply, so a later successful Apply does
    // not close the window.
    closeOnOk = true;
    sendCalibration();
}

// The command is built from a copy of the record. The main window's record changes only when
// statusReceived sees the reply. Buttons stay disabled until a reply arrives. The posted step then
// reads the text through rtxCommand.
void frmRtxCalib::sendCalibration()
{
    std::array<RtxCalibrationEntry, cfg::kRtxCount> entries{};
    for (int n = 0; n < cfg::kRtxCount; ++n)
        entries[n] = {cbChannel[n]->isChecked(), vcFactory[n]->Value(), vcUser[n]->Value(), m_factoryEdited[n],
                      m_userEdited[n]};
    // The configuration takes the coefficients when the unit has taken them, not before.
    CfgRecord sent = record();
    applyRtxCalibration(sent, method(), entries);
    m_sent = sent.rtx;
    m_rtxCommand = rtxCalibrationCommand(sent);
    setStatus(rtxSendingText());
    for (QAbstractButton* b : m_buttons)
        b->setEnabled(false);
    m_sdi.post(scRtxCalibration);
}

void frmRtxCalib::statusReceived(const QString& text)
{
    // On failure the send-again text is appended to this status, which already ends with CR LF.
    setStatus(text + kCrLf);
    // Any reply containing "OK" anywhere counts as taken. Only the two calibration factors per
    // channel are copied from m_sent.
    if (text.contains(QLatin1String("OK"))) {
        CfgRecord& global = m_sdi.context().globalCfg;
        for (int n = 0; n < cfg::kRtxCount; ++n) {
            global.rtx[n].calFactorA = m_sent[n].calFactorA;
            global.rtx[n].calFactorB = m_sent[n].calFactorB;
        }
        m_sdi.updateText(true);
        if (closeOnOk)
            tmrUnload->start();
        else
            setViewButtons(m_buttons, kExitIcon);
        return;
    }
    // Re-enables the buttons in edit state, so the same entries can be sent again.
    setStatus(m_status + rtxSendAgainText());
    setEditButtons(m_buttons, false, kCancelIcon);
    closeOnOk = false;
}

// Clears the registration before the window is deleted on close. The destructor's own unregister
// then finds nothing left to undo.
void frmRtxCalib::closeEvent(QCloseEvent* event)
{
    unregister();
    event->accept();
}
