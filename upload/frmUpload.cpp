/*
 * Runs the upload window, from start-up to closing. Form_Load reads the settings string and picks
 * a mode from its model field. tmrLoad then polls the serial link until it opens. After that,
 * reboot mode asks the user and runs the detection in tmrReboot_Timer, and a preset name is sent
 * at once. Both paths end in butSend_Click. Firmware is handed to LoaderDialogue, which calls back
 * through the LoaderHost methods until uploadEnded. Command files are played here, blocking inside
 * pumpWait. m_sending, m_detecting and m_closeAfterSend decide what Exit, closing and a second
 * press do at each stage.
 */
#include "upload/frmUpload.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/link/CommFrame.h"
#include "common/platform/AppIdentity.h"
#include "common/controls/window/FittedLogo.h"
#include "common/controls/window/ScrollingPage.h"
#include "common/platform/Twips.h"
#include "common/record/OemOptions.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "common/text/NumberText.h"
#include "common/terminal/TerminalShortcut.h"
#include "common/terminal/frmTerminal.h"
#include "upload/CommandFile.h"
#include "upload/LoaderCommands.h"
#include "upload/PatchFile.h"
#include "upload/PresetFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <chrono>
#include <thread>

namespace {

const QString kTerminalTag = QStringLiteral("Upload Utility");
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");
const QString kCanceledByUser = QStringLiteral("Upload canceled by user.");

// tmrLoad repeats at this interval, retrying the port until connectComm stops returning
// CommRetrying.
constexpr int kLoadTickMs = 50;
// The single-shot pause between ticking the RS 422/485 box and unlocking its delay entry.
constexpr int kDelayTickMs = 10;
// The single-shot pause between the user's Continue and the start of the reboot detection.
constexpr int kRebootTickMs = 200;
// The interval the link's comm timer is restarted with when Enter is typed while the dialogue is
// uploading.
constexpr int kTypedUploadTickMs = 250;
// The pause between the bare CR that opens the detection and the UPL query that follows it.
constexpr int kDetectionPauseMs = 250;
constexpr int kExitPicture = 200;
constexpr int kCancelPicture = 301;
constexpr int kClearPicture = 204;
// The delay entry's fixed width: 2700 twips is 1.875 inches, turned into pixels for the current
// screen.
constexpr int kDelayEntryWidthTwips = 2700;

// Filters are "description|pattern|" pairs read by fileFilterFromPattern; chooseFile may put a
// narrower firmware pair in front of this one.
const QString kFirmwareFilter = QStringLiteral("Firmware Update Files (*.txt)|*.txt|");
const QString kCommandFilter = QStringLiteral("Command Files (*.txt)|*.txt|");

QString rebootQuestion()
{
    const QStringList lines{
        QStringLiteral("The configuration software has detected a version of system software that contains a memory management"),
        QStringLiteral("error that is known to cause cyclic rebooting."),
        QStringLiteral("It is strongly recommended to update the system software."),
        QString(),
        QStringLiteral("If you wish to update, click the <Continue> button below."),
        QStringLiteral("The update that will be installed will not change any performance parameters nor configuration settings."),
        QStringLiteral("The unit may be restarted twice during the update process, which may result in momentary change of relay state."),
        QString(),
        QStringLiteral("If you do not want to perform the update at this time, click the <Cancel> button."),
    };
    // The empty strings become blank lines between the paragraphs, since every line is joined with
    // CR LF.
    return lines.join(kCrLf);
}

// What a text box shows of the dialogue's CR LF text.
QString boxText(const QString& text)
{
    QString shown = text;
    // Only CR LF pairs are turned into LF: "A\r\nB" shows as "A\nB", while a lone CR stays as it
    // is.
    shown.replace(kCrLf, QStringLiteral("\n"));
    return shown;
}

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

frmUpload::frmUpload(const UploadOptions& options, QWidget* parent)
    : ProgramWindow(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("frmUpload"));
    setFont(arial(8.25));
    // A fixed border without a maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The link is prepared before the dialogue and the terminal are handed it.
    m_ctx.prepareLink();
    // The dialogue gets the context's link, record and program, and this window as its LoaderHost,
    // for messages, turnaround and text updates.
    m_dialogue = std::make_unique<LoaderDialogue>(m_ctx.link, m_ctx.record, m_ctx.program, *this);
    m_progress = new frmBgraph(this, options.progressTicks);
    m_terminal = new frmTerminal(m_ctx.link, this);
    m_terminal->setTag(kTerminalTag);
    installTerminalShortcut(this, m_terminal);
    // Line events of the serial port reach the user as a short box, dropped while another is open.
    m_ctx.link.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        return myMsgBox(text, flags, title, timeOutSeconds);
    });

    // tmrLoad repeats until the port opens; tmrDelay and tmrReboot fire once per start.
    tmrLoad.setInterval(kLoadTickMs);
    tmrDelay.setInterval(kDelayTickMs);
    tmrDelay.setSingleShot(true);
    tmrReboot.setInterval(kRebootTickMs);
    tmrReboot.setSingleShot(true);
    connect(&tmrLoad, &QTimer::timeout, this, &frmUpload::tmrLoad_Timer);
    connect(&tmrDelay, &QTimer::timeout, this, &frmUpload::tmrDelay_Timer);
    connect(&tmrReboot, &QTimer::timeout, this, &frmUpload::tmrReboot_Timer);

    // Every button is created disabled; only setConnectedControls or setSendingState turns them on
    // later.
    buildControls();
    buildMenus();
}

frmUpload::~frmUpload()
{
    // Timers stop first so that no tick reaches a window that is partly destroyed.
    tmrLoad.stop();
    tmrReboot.stop();
    // These use the context; they go before it does.
    m_dialogue.reset();
    // Deleting a Qt child removes it from its parent, so the window's own destruction does not
    // delete these again.
    delete m_terminal;
    delete m_progress;
}

QString frmUpload::programTitle() const
{
    // An empty OEM title falls back to the built-in texts for this program's name.
    return m_ctx.program.oem.programTitle.isEmpty() ? oemTextsFor(programName()).programTitle
                                                    : m_ctx.program.oem.programTitle;
}

// ---- Building the window ----

void frmUpload::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    lblCompany = new QLabel(QStringLiteral("Company Info..."), central);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->setFont(arial(8.25, true));
    lblCompany->setWordWrap(true);
    top->addWidget(imgLogo, 1, Qt::AlignTop);
    top->addWidget(lblCompany, 1);

    // Every tool button starts disabled and gets its text under a 24-pixel icon.
    const auto button = [central](const QString& caption, const QString& tip, const QString& name) {
        auto* b = new QToolButton(central);
        b->setText(caption);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFont(arial(8.25));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(24, 24));
        b->setMinimumWidth(86);
        b->setEnabled(false);
        return b;
    };
    // The butSend array is indexed by SendButton, and the object names carry the same index.
    butSend[SendFirmware] = button(QStringLiteral("Send Firmware"),
                                   QStringLiteral("Select and send a new Firmware file to connected unit"),
                                   QStringLiteral("butSend0"));
    butSend[SendCommand] = button(QStringLiteral("Send Command"),
                                  QStringLiteral("Select and send a Command file to connected unit"),
                                  QStringLiteral("butSend1"));
    butClear = button(QStringLiteral("Clear All"), QStringLiteral("Clear Terminal"), QStringLiteral("butClear"));
    butExit = button(QStringLiteral("Exit"), QStringLiteral("Exit Upload Firmware Utility"), QStringLiteral("butExit"));
    // The firmware button shows the application's icon, or the standard up arrow when none is set.
    const QIcon windowPicture =
        QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ArrowUp) : QApplication::windowIcon();
    butSend[SendFirmware]->setIcon(windowPicture);
    butSend[SendCommand]->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    butClear->setIcon(QIcon(resourceIcon(kClearPicture, 24)));
    butExit->setIcon(QIcon(resourceIcon(kExitPicture, 24)));
    for (QToolButton* b : {butSend[SendFirmware], butSend[SendCommand], butClear, butExit})
        top->addWidget(b, 0, Qt::AlignTop);
    layout->addLayout(top);

    fr485 = new QGroupBox(central);
    fr485->setObjectName(QStringLiteral("fr485"));
    auto* line = new QHBoxLayout(fr485);
    chk485 = new QCheckBox(QStringLiteral("RS 422/485 Connection"), fr485);
    chk485->setObjectName(QStringLiteral("chk485"));
    chk485->setEnabled(false);
    lblDelay = new QLabel(QStringLiteral("Turnaround delay"), fr485);
    lblDelay->setObjectName(QStringLiteral("lblDelay"));
    lblDelay->setEnabled(false);
    // The entry's range of 5 to 50 matches the clamp in turnaroundDelay, and it starts at the
    // minimum.
    vcDelay = new ctrVar(fr485);
    vcDelay->setObjectName(QStringLiteral("vcDelay"));
    vcDelay->setMult(1);
    vcDelay->setMin(5);
    vcDelay->setMax(50);
    vcDelay->setValue(5);
    vcDelay->setFormatTxt(QStringLiteral("0"));
    vcDelay->setUnit(QStringLiteral("miliseconds"));
    vcDelay->setCtrMsg(QStringLiteral("Turnaround delay"));
    vcDelay->setMaxLength(3);
    // Wide enough for the spinner and the unit text beside the number.
    vcDelay->setFixedSize(twipsToPixels(kDelayEntryWidthTwips), vcDelay->sizeHint().height());
    vcDelay->setEnabled(false);
    line->addWidget(chk485);
    line->addSpacing(24);
    line->addWidget(lblDelay);
    line->addWidget(vcDelay);
    line->addStretch(1);
    layout->addWidget(fr485);

    lblRec = new QLabel(QStringLiteral("Received Data"), central);
    lblRec->setFont(arial(8.25, true));
    txtRec = new QTextEdit(central);
    txtRec->setObjectName(QStringLiteral("txtRec"));
    txtRec->setReadOnly(true);
    txtRec->setAcceptRichText(false);
    txtRec->setMinimumSize(560, 220);
    // The box's document is wrapped so that receivedDataChanged can append new text instead of
    // resetting it.
    m_receivedText = std::make_unique<ReceivedDataText>(*txtRec->document());
    lblSend = new QLabel(QStringLiteral("Sent Data"), central);
    lblSend->setFont(arial(8.25, true));
    txtSend = new QPlainTextEdit(central);
    txtSend->setObjectName(QStringLiteral("txtSend"));
    txtSend->setReadOnly(true);
    // The box stays read-only but takes focus and keys, so the event filter can turn keystrokes
    // into typed commands.
    txtSend->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtSend->setFocusPolicy(Qt::StrongFocus);
    txtSend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont terminalFont(QStringLiteral("Terminal"));
    terminalFont.setStyleHint(QFont::TypeWriter);
    terminalFont.setPointSize(9);
    txtSend->setFont(terminalFont);
    txtSend->setMinimumHeight(110);
    txtSend->installEventFilter(this);
    layout->addWidget(lblRec);
    layout->addWidget(txtRec, 1);
    layout->addWidget(lblSend);
    layout->addWidget(txtSend);

    // Both send buttons share one handler and pass their SendButton index.
    connect(butSend[SendFirmware], &QToolButton::clicked, this, [this] { butSend_Click(SendFirmware); });
    connect(butSend[SendCommand], &QToolButton::clicked, this, [this] { butSend_Click(SendCommand); });
    connect(butClear, &QToolButton::clicked, this, &frmUpload::butClear_Click);
    connect(butExit, &QToolButton::clicked, this, &frmUpload::butExit_Click);
    setDiscardsTypedText(butExit);
    connect(chk485, &QCheckBox::clicked, this, &frmUpload::chk485_Click);
}

void frmUpload::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile[0] = file->addAction(QStringLiteral("&Print"));
    // The separator holds slot 1, so the indices 0 and 2 given to mnuFile_Click match the array.
    mnuFile[1] = file->addSeparator();
    mnuFile[2] = file->addAction(QStringLiteral("E&xit"));
    connect(mnuFile[0], &QAction::triggered, this, [this] { mnuFile_Click(0); });
    connect(mnuFile[2], &QAction::triggered, this, [this] { mnuFile_Click(2); });
    mnuAbout = menuBar()->addAction(QStringLiteral("&About"));
    connect(mnuAbout, &QAction::triggered, this, &frmUpload::mnuAbout_Click);
}

// ---- Start-up ----

bool frmUpload::Form_Load(const QString& commandLine)
{
    txtSet = commandLine;
    // A missing or blank settings string leaves only Exit enabled, unloads the window and reports
    // false.
    if (txtSet.trimmed().isEmpty()) {
        myMsgBox(QStringLiteral("Use Launch Pad to start the application."), MsgBoxFlags::Critical, programTitle());
        butExit->setEnabled(true);
        unloadWindow();
        return false;
    }
    // The working folder is the user path before the settings are applied.
    QDir::setCurrent(getPathUser());
    const QString model = m_ctx.applySettings(txtSet);

    // The defaults are set here so that a repeated load starts from plain mode with a 3000 ms
    // reply wait.
    m_dialogue->setReplyTimeout(3000);
    m_presetFile.clear();
    m_rebootMode = false;
    // REBOOT is tested first, so a model holding both words takes the reboot path; KRVSYS makes
    // the whole model string the preset file name.
    if (model.contains(QLatin1String("REBOOT"))) {
        m_dialogue->setReplyTimeout(20000);
        m_rebootMode = true;
    } else if (model.contains(QLatin1String("KRVSYS"))) {
        m_dialogue->setReplyTimeout(20000);
        m_presetFile = model;
    }

    QImage logo;
    m_ctx.program.oem = loadOemOptions(&logo);
    if (!logo.isNull())
        showFittedLogo(imgLogo, QPixmap::fromImage(logo), 56);
    lblCompany->setText(m_ctx.program.oem.companyText);
    // A window laid out for its least size does not ask a wrapped label for the height of its
    // lines at that width: the label keeps the width its text asks for, and the height of
    // its lines there, so that the boxes below never slide under one another.
    const int companyWidth = lblCompany->sizeHint().width();
    // Sets the label's least size to its own preferred width and the height of its wrapped text at
    // that width.
    lblCompany->setMinimumSize(companyWidth, lblCompany->heightForWidth(companyWidth));
    setWindowTitle(programTitle());
    m_ctx.link.setProgramTitle(programTitle());
    setErrorBoxTitle(programTitle());

    vcDelay->setEnabled(false);
    lblDelay->setEnabled(false);
    m_terminal->setTag(kTerminalTag);
    m_ctx.link.logRx = true;
    m_ctx.link.logTx = true;

    // The size its content asks for where the screen holds it, centred; on a smaller screen
    // the data boxes give way, down to what the controls need.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Content size, capped by the screen room and then raised to the controls' least size: a hint
    // of 900x700 in 800x600 room with a 600x400 minimum gives 800x600.
    resize(sizeHint().boundedTo(screenRoomFor(this)).expandedTo(minimumSizeHint()));
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        const QPoint centred = room.center() - rect().center();
        // Keeps the top-left corner on screen when the window is larger than the room.
        move(std::max(centred.x(), room.x()), std::max(centred.y(), room.y()));
    }
    show();
    // Without a connection only Exit is enabled; otherwise tmrLoad polls the port.
    if (m_ctx.link.connected)
        tmrLoad.start();
    else
        butExit->setEnabled(true);
    return true;
}

void frmUpload::setConnectedControls(bool connected)
{
    // Data boxes, both send buttons, Clear and the RS 422/485 box follow the connection.
    for (QWidget* w : {static_cast<QWidget*>(txtRec), static_cast<QWidget*>(txtSend), static_cast<QWidget*>(lblRec),
                       static_cast<QWidget*>(lblSend), static_cast<QWidget*>(butSend[SendFirmware]),
                       static_cast<QWidget*>(butSend[SendCommand]), static_cast<QWidget*>(butClear),
                       static_cast<QWidget*>(chk485)})
        w->setEnabled(connected);
    // The delay entry is only ever turned off here; it turns on only through the RS 422/485 box.
    if (!connected) {
        vcDelay->setEnabled(false);
        lblDelay->setEnabled(false);
    }
    butExit->setEnabled(true);
}

void frmUpload::tmrLoad_Timer()
{
    const CommStatus result = m_ctx.link.connectComm(&tmrLoad, true);
    if (result != CommOpen) {
        // A busy port comes back on the next tick; anything else leaves only "Exit".
        if (result != CommRetrying)
            tmrLoad.stop();
        setConnectedControls(false);
        return;
    }
    // The timer stops before anything else, so no second connect starts while the dialogs below
    // are open.
    tmrLoad.stop();
    // Receiving starts before the controls are enabled.
    m_ctx.startReceiving();
    setConnectedControls(true);

    if (m_rebootMode) {
        // A timeout of 0 is passed, with Continue and Cancel as the button texts; Cancel unloads
        // the window.
        const int answer = myMsgBox(rebootQuestion(), MsgBoxFlags::OkCancel | MsgBoxFlags::Critical, programTitle(), 0,
                                    QStringLiteral("MS Sans Serif"), QStringLiteral("Continue"), QStringLiteral("Cancel"));
        if (answer == MsgBoxResult::Ok)
            tmrReboot.start();
        else
            unloadWindow();
    } else if (!m_presetFile.isEmpty()) {
        // A preset firmware name is sent as soon as the link opens; butSend_Click uses it up.
        butSend_Click(SendFirmware);
    }
}

// ---- The reboot repair ----

void frmUpload::tmrReboot_Timer()
{
    // Stopped again here, so that a restarted timer cannot run the detection twice.
    tmrReboot.stop();
    // The detection puts the unit into its loader: the patch it will need is looked for first.
    const QStringList expected = expectedPatchNames(m_ctx.record.firmwareCode, m_ctx.record.revision);
    if (std::none_of(expected.begin(), expected.end(),
                     [](const QString& name) { return presetFilePath(programFolder(), name).accepted; })) {
        // With none of the expected patches in the program folder, nothing is sent and the window
        // stays open with its buttons.
        refuse(patchMissingMessage(programFolder(), expected));
        return;
    }
    // Nothing else goes to the unit, and the window stays, while the detection reads it.
    m_detecting = true;
    for (QWidget* w : {static_cast<QWidget*>(butSend[SendFirmware]), static_cast<QWidget*>(butSend[SendCommand]),
                       static_cast<QWidget*>(butClear), static_cast<QWidget*>(butExit)})
        w->setEnabled(false);
    // Re-enables all four buttons whatever they were before, and clears the detection flag.
    const auto restore = [this] {
        m_detecting = false;
        for (QWidget* w : {static_cast<QWidget*>(butSend[SendFirmware]), static_cast<QWidget*>(butSend[SendCommand]),
                           static_cast<QWidget*>(butClear), static_cast<QWidget*>(butExit)})
            w->setEnabled(true);
    };

    // The progress window shows a message without a bar and without Cancel.
    m_progress->setBarVisible(false);
    m_progress->showProgress();
    m_progress->setCaption(programTitle() + QStringLiteral("  "));
    m_progress->setMessage(QStringLiteral("Stelmarin Firmware Upload Utility is detecting the connected unit's configuration..."));
    m_progress->setDisableCancel(true);
    m_progress->changePic(frmBgraph::kBusyPicture);

    const CfgRecord& record = m_ctx.record;
    QString patch;
    // When the settings name the patch, the unit is not queried; the name only stays on show for
    // detectionShowMs.
    if (patchNamedBySettings(record.firmwareCode, record.revision)) {
        patch = settingsPatchName(record.revision);
        pumpWait(m_options.detectionShowMs);
    } else {
        CommLink& link = m_ctx.link;
        // Each holdSteps(true) is matched by holdSteps(false) on both the failure path and the
        // success path below.
        m_dialogue->holdSteps(true);
        turnaroundDelay();
        link.sendComm(kCr, 1);
        link.waitDelayMs(kDetectionPauseMs);
        turnaroundDelay();
        // Turnaround before each send; with unit id "01" the query reads ":01UPL" and then CR.
        link.sendComm(QLatin1Char(':') + link.unitId + QStringLiteral("UPL") + kCr, 1);
        // The reply is given detectionReadMs (15000 by default); the link's timer handler then
        // runs once before rxBuffer is read.
        link.waitDelayMs(m_options.detectionReadMs);
        link.executeCommTmrOn_Timer();
        const QString reply = link.rxBuffer;
        // The buffer is cleared so the reply is not read again as dialogue input.
        link.rxBuffer.clear();
        const std::optional<QString> name = replyPatchName(reply);
        // With no patch name in the reply, the countdown and closing pause run before the error
        // box, and nothing is sent.
        if (!name) {
            m_progress->startCountdown();
            pumpWait(m_options.detectionClosingMs);
            myMsgBox(patchDetectionErrorMessage(), MsgBoxFlags::Critical, programTitle());
            m_dialogue->holdSteps(false);
            restore();
            return;
        }
        patch = *name;
    }
    m_progress->setMessage(QStringLiteral("Patch File to be sent:") + QLatin1Char('\n') + patch);
    m_progress->changePic(frmBgraph::kDonePicture);
    pumpWait(m_options.detectionShowMs);
    m_progress->startCountdown();
    pumpWait(m_options.detectionClosingMs);
    m_dialogue->holdSteps(false);
    // restore must clear m_detecting before butSend_Click, whose guard would otherwise return at
    // once.
    restore();
    m_presetFile = patch;
    butSend_Click(SendFirmware);
}

// ---- Sending ----

void frmUpload::refuse(const QString& message)
{
    // A refusal goes both to the terminal, in red, and to a box.
    if (CommTerminal* terminal = m_ctx.link.terminal())
        terminal->addTerminalControl(message + kCrLf, kCommColourRed);
    myMsgBox(message, MsgBoxFlags::Critical, programTitle());
}

QString frmUpload::chooseFile(int index)
{
    QString pattern = kCommandFilter;
    // Command files use the plain filter; firmware gets a pair for the dialogue's suffix in front:
    // suffix "_A" gives "(*_A.txt)|*_A.txt|" before the general pair.
    if (index == SendFirmware) {
        pattern = kFirmwareFilter;
        const QString suffix = m_dialogue->offeredSuffix();
        if (!suffix.isEmpty())
            pattern = QStringLiteral("Firmware Update Files (*") + suffix + QStringLiteral(".txt)|*") + suffix
                + QStringLiteral(".txt|") + pattern;
    }
    const FileFilter filter = fileFilterFromPattern(pattern, QStringLiteral("TXT"));
    // A test's dialog replaces the suite's file dialog.
    if (m_options.fileDialog)
        return m_options.fileDialog(filter);
    return showFileDialog(this, QString(), true, filter);
}

void frmUpload::setSendingState(bool sending)
{
    m_sending = sending;
    butSend[SendFirmware]->setEnabled(!sending);
    butSend[SendCommand]->setEnabled(!sending);
    butClear->setEnabled(!sending);
    // Exit becomes Cancel while sending and stays enabled, with focus on it, so the send can
    // always be stopped.
    butExit->setText(sending ? QStringLiteral("Cancel") : QStringLiteral("Exit"));
    butExit->setIcon(QIcon(resourceIcon(sending ? kCancelPicture : kExitPicture, 24)));
    butExit->setEnabled(true);
    if (sending)
        butExit->setFocus();
}

void frmUpload::butSend_Click(int index)
{
    // A press that comes late (the restart after a boot-loader upgrade) finds the window gone.
    if (m_sending || m_detecting || isUnloaded())
        return;
    // The dialogue is prepared and the typed line dropped before any file is chosen, even if the
    // choice is cancelled.
    m_dialogue->beginSend();
    m_typedLine.clear();

    QString path;
    if (index == SendFirmware && !m_presetFile.isEmpty()) {
        const QString name = m_presetFile;
        // The preset name is used up before it is checked, so a refused name is not tried again on
        // the next press.
        m_presetFile.clear();
        const PresetFileChoice choice = presetFilePath(programFolder(), name);
        if (!choice.accepted) {
            refuse(choice.message);
            return;
        }
        path = choice.path;
    } else {
        path = chooseFile(index);
        if (path.isEmpty())
            return;
    }

    QStringList commands;
    if (index == SendFirmware) {
        // A refused firmware file returns before the sending state, leaving the window as it was.
        if (!m_dialogue->checkFile(path))
            return;
    } else {
        if (CommTerminal* terminal = m_ctx.link.terminal())
            terminal->addTerminalControl(QStringLiteral("File to send: ") + kCrLf + path + kCrLf, kCommColourRed);
        const CommandFileRead read = readCommandFile(path);
        if (!read.ok) {
            refuse(read.message);
            return;
        }
        commands = read.lines;
    }

    // Received text is cleared only once a file has been accepted.
    m_dialogue->clearReceived();
    setSendingState(true);
    if (index == SendFirmware) {
        // The dialogue's steps carry the upload on; its end gives the window back.
        m_dialogue->start();
        return;
    }
    playCommandFile(commands);
}

bool frmUpload::playCommandFile(const QStringList& lines)
{
    CommLink& link = m_ctx.link;
    // TCP paces the command waits at a fixed rate; a serial link uses the leading number of its
    // port settings.
    const qint64 baud = link.tcpMode ? kTcpPacingBaud : qint64(leadingNumberValue(link.serialPort().settingsText()));
    const QList<CommandStep> steps = commandFileSteps(lines, baud);
    m_playedCommands.clear();
    m_playedWaits.clear();
    m_commandsCancelled = false;
    for (const CommandStep& step : steps) {
        // Cancel is checked before each line, and pumpWait returns early when it is set.
        if (m_commandsCancelled)
            break;
        // Each line is echoed into Sent Data with CR LF but goes to the unit ending in CR alone.
        m_dialogue->setSentData(m_dialogue->sentData() + step.command + kCrLf);
        turnaroundDelay();
        link.sendComm(step.command + kCr, 1);
        m_playedCommands << step.command;
        m_playedWaits << step.waitMs;
        pumpWait(step.waitMs, [this] { return m_commandsCancelled; });
    }
    txtSend->setFocus();
    const bool cancelled = m_commandsCancelled;
    // After a cancel the flag is reset and a bare CR is sent to end any partial line at the unit.
    if (cancelled) {
        m_commandsCancelled = false;
        turnaroundDelay();
        link.sendComm(kCr, 1);
    }
    endOfSend();
    // True only when every step ran without cancel.
    return !cancelled;
}

void frmUpload::endOfSend()
{
    setSendingState(false);
    if (m_closeAfterSend) {
        m_closeAfterSend = false;
        // The close the user asked for during the send, now that the unit has been left idle.
        QTimer::singleShot(0, this, [this] { unloadWindow(); });
    }
}

void frmUpload::uploadEnded()
{
    // Runs only while sending, so an end reported outside a send leaves the buttons as they are.
    if (m_sending)
        endOfSend();
}

void frmUpload::butExit_Click()
{
    if (!m_sending) {
        unloadWindow();
        return;
    }
    // The dialogue stops at its next step; a command file before its next line.
    m_dialogue->cancelByUser();
    m_commandsCancelled = true;
}

void frmUpload::butClear_Click()
{
    m_dialogue->clearTexts();
    // The typed line goes too, so Backspace cannot remove characters of the cleared text.
    m_typedLine.clear();
}

// ---- Typing into "Sent Data" ----

bool frmUpload::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSend && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Copying a selection stays the box's own.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
            return false;
        const int k = key->key();
        // Only Backspace, Enter and printable text are taken; arrows and other keys keep the box's
        // own handling.
        if (k == Qt::Key_Backspace || k == Qt::Key_Return || k == Qt::Key_Enter
            || (!key->text().isEmpty() && key->text().at(0).isPrint())) {
            typeKey(k, key->text());
            return true;
        }
    }
    return ProgramWindow::eventFilter(watched, event);
}

void frmUpload::typeKey(int key, const QString& text)
{
    // Typing is ignored during a send and before the connection enables the box.
    if (m_sending || !txtSend->isEnabled())
        return;
    if (key == Qt::Key_Backspace) {
        // Backspace only removes what was typed on the current line; it chops the same last
        // character from the sent text, which ends with that line.
        if (m_typedLine.isEmpty())
            return;
        m_typedLine.chop(1);
        QString sent = m_dialogue->sentData();
        sent.chop(1);
        m_dialogue->setSentData(sent);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommLink& link = m_ctx.link;
        // During an upload, Enter restarts the link's comm timer at kTypedUploadTickMs.
        if (m_dialogue->uploading())
            link.commTimer().start(kTypedUploadTickMs);
        m_dialogue->setSentData(m_dialogue->sentData() + kCrLf);
        turnaroundDelay();
        // The typed line goes to the unit ending in CR, while Sent Data gets CR LF.
        link.sendComm(m_typedLine + kCr, 1);
        m_typedLine.clear();
        return;
    }
    // acceptTypedText decides which characters may join the line.
    if (text.isEmpty() || !acceptTypedText(text))
        return;
    m_typedLine += text;
    m_dialogue->setSentData(m_dialogue->sentData() + text);
}

// ---- The RS 422/485 turnaround ----

void frmUpload::chk485_Click()
{
    // Unticking locks the delay entry at once; ticking locks the box itself until tmrDelay_Timer
    // unlocks box and entry together.
    if (!chk485->isChecked()) {
        vcDelay->setEnabled(false);
        lblDelay->setEnabled(false);
        return;
    }
    chk485->setEnabled(false);
    tmrDelay.start();
}

void frmUpload::tmrDelay_Timer()
{
    tmrDelay.stop();
    // The wait is taken on the monotonic clock, so nothing is measured here; the window only
    // shows, as it always has, that the setting is being taken.
    const std::array<QWidget*, 4> buttons{butSend[SendFirmware], butSend[SendCommand], butClear, butExit};
    // Each button's earlier state is saved so that a button disabled before stays disabled
    // afterwards.
    std::array<bool, 4> wasEnabled{};
    for (size_t i = 0; i < buttons.size(); ++i) {
        wasEnabled[i] = buttons[i]->isEnabled();
        buttons[i]->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    chk485->setEnabled(true);
    vcDelay->setEnabled(true);
    lblDelay->setEnabled(true);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(wasEnabled[i]);
}

bool frmUpload::turnaroundEnabled() const
{
    return chk485->isChecked();
}

void frmUpload::turnaroundDelay()
{
    // Unticked, there is no delay at all; the turnaround applies only to RS 422/485.
    if (!chk485->isChecked())
        return;
    // The line turns round in the unit: no window message may run meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(vcDelay->Value(), 5, 50)));
}

void frmUpload::focusTurnaround(bool delayEntry)
{
    // The dialogue chooses whether focus goes to the delay entry or to the checkbox.
    if (delayEntry)
        vcDelay->Txt_Ctr()->setFocus();
    else
        chk485->setFocus();
}

// ---- What the dialogue shows ----

int frmUpload::showMessage(const QString& text, int flags)
{
    return myMsgBox(text, flags, programTitle());
}

void frmUpload::pressSendFirmware()
{
    butSend_Click(SendFirmware);
}

void frmUpload::receivedDataChanged()
{
    const QString received = m_dialogue->receivedData();
    // With the same rewrite count and text that only grew, just the tail is appended: 10 shown, 14
    // now, so 4 are added. Anything else resets the box. The first call always resets, as the
    // count starts at all ones.
    if (m_dialogue->receivedRewrites() == m_shownRewrites && received.size() >= m_shownLength)
        m_receivedText->append(received.mid(m_shownLength));
    else
        m_receivedText->setText(received);
    m_shownRewrites = m_dialogue->receivedRewrites();
    m_shownLength = received.size();
    // The box always scrolls to its newest text.
    txtRec->verticalScrollBar()->setValue(txtRec->verticalScrollBar()->maximum());
}

void frmUpload::sentDataChanged()
{
    // The whole sent text is replaced each time, with its CR LF turned into line feeds, and the
    // cursor moved to its end.
    txtSend->setPlainText(boxText(m_dialogue->sentData()));
    txtSend->moveCursor(QTextCursor::End);
}

// ---- Menus ----

void frmUpload::mnuFile_Click(int index)
{
    // Index 1 is the separator and does nothing.
    if (index == 0)
        printTerminal();
    else if (index == 2)
        unloadWindow();
}

void frmUpload::mnuAbout_Click()
{
    showAboutWindow(m_ctx.program, this);
}

void frmUpload::printTerminal()
{
    TextPrintJob job;
    job.caption = windowTitle();
    job.title = programTitle();
    job.procedure = QStringLiteral("printTerminal");
    job.source = QStringLiteral("frmUpload");
    // The whole received text is passed along with the current selection in the box, and with any
    // test printer dialog.
    printTerminalText(this, m_dialogue->receivedData(), ReceivedDataText::selectedText(txtRec->textCursor()), job,
                      m_options.printerDialog);
}

// ---- Closing ----

bool frmUpload::Form_QueryUnload()
{
    // A disabled Exit, during detection or before start-up has finished, blocks closing
    // altogether.
    if (!butExit->isEnabled())
        return false;
    // While sending, closing becomes Cancel, and endOfSend unloads the window afterwards.
    if (m_sending) {
        // Closing during a send is the user's Cancel; the window goes once the send has stopped.
        m_closeAfterSend = true;
        butExit_Click();
        return false;
    }
    return true;
}

bool frmUpload::closeAtSystemEnd()
{
    // A running upload sends its cancel first, so the unit is not left in its loader; the
    // window closes once the send has stopped.
    return isUnloaded() || close() || m_sending;
}

void frmUpload::Form_Unload()
{
    // All three timers stop so that no tick runs after unload.
    tmrLoad.stop();
    tmrReboot.stop();
    tmrDelay.stop();
    m_progress->hide();
    // The terminal is unloaded and hidden along with the progress window.
    m_terminal->unload();
    m_terminal->hide();
    hide();
}

void frmUpload::Form_Activate()
{
    // On each activation the progress window is asked to keep the focus.
    m_progress->keepFocus();
}
