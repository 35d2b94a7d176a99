/*
 * Runs the terminal window: it mirrors a TerminalLog into a read-only text view, shows the link's
 * immediate buffer in one line, and switches the link between listening and being controlled.
 * Traffic arrives through addTerminalData, addTerminalControl and addTerminalImediate, which feed
 * m_log and then call showEdits. showEdits replays the log's recorded edits into the document, but
 * only while the window is visible. In Listen mode tmrMon copies the link's port and settings into
 * the controls; in Control mode Apply rewrites those settings and tmrConnect retries the
 * connection, restoring the saved settings when it fails. unload stops the timers, closes the link
 * and writes the log out as a capture file.
 */
#include "common/terminal/frmTerminal.h"

#include "common/controls/entry/Latin1Input.h"
#include "common/link/CommLink.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/ComPortMap.h"
#include "common/platform/NoFollowFiles.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/terminal/TerminalCapture.h"
#include "common/text/NumberText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <climits>

namespace {
// These caption suffixes are chosen by setTag, optionChanged, tmrLoad and tmrConnect_Timer.
const QString kListenMode = QStringLiteral("Listen Mode");
const QString kControlMode = QStringLiteral("Control Mode");

// Connection lines come with CR LF line ends; the log keeps one line break for each.
QString withLineBreaks(QString text)
{
    // The CR LF pairs are replaced first; replacing lone CRs first would turn each CR LF into two
    // breaks. Example: "A\r\nB\rC" becomes "A\nB\nC".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

QColor commColourToQColor(CommColour colour)
{
    // The low byte is red, the next byte green and the third blue, and any higher byte is ignored.
    // For example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The window flags give a title bar without the usual close box. The window registers itself as
// the link's terminal, and the destructor undoes that.
frmTerminal::frmTerminal(CommLink& link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_link(&link)
{
    buildControls();
    link.setTerminal(this);

    // Fifty milliseconds after construction, the caption gets its Listen Mode suffix with whatever
    // tag is set by then, and typing is locked.
    tmrLoad.setSingleShot(true);
    tmrLoad.setInterval(50);
    connect(&tmrLoad, &QTimer::timeout, this, [this] {
        setCaption(kListenMode);
        setTyping(false);
    });
    tmrLoad.start();

    // Mirroring the link runs only while the window is shown (showEvent); a hidden terminal
    // wakes nobody.
    tmrMon.setInterval(100);
    connect(&tmrMon, &QTimer::timeout, this, &frmTerminal::tmrMon_Timer);

    // Apply starts this timer. Each tick makes one connection attempt until the link answers
    // something other than CommRetrying.
    tmrConnect.setInterval(10);
    connect(&tmrConnect, &QTimer::timeout, this, &frmTerminal::tmrConnect_Timer);
}

frmTerminal::~frmTerminal()
{
    // unload returns at once when it has already run, so a window the program unloaded earlier
    // writes no second capture here.
    unload();
    // The link is cleared only while it still points at this window, so a terminal registered with
    // it later is left in place.
    if (m_link && m_link->terminal() == this)
        m_link->setTerminal(nullptr);
}

void frmTerminal::buildControls()
{
    setWindowTitle(QStringLiteral("Terminal"));

    txtTerm = new QTextEdit(this);
    txtTerm->setReadOnly(true);
    // Undo is off because the document is only ever rewritten from the log, by showEdits and
    // showWholeLog.
    txtTerm->setUndoRedoEnabled(false);
    txtTerm->setLineWrapMode(QTextEdit::NoWrap);
    // The window, of a fixed size, stays within an 800 x 600 screen with its frame.
    txtTerm->setMinimumSize(620, 280);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    txtTerm->setFont(fixed);

    txtImediate = new QLineEdit(this);
    txtImediate->setReadOnly(true);

    txtSend = new QPlainTextEdit(this);
    txtSend->setReadOnly(true);
    txtSend->setUndoRedoEnabled(false);
    txtSend->setFixedHeight(60);
    txtSend->setFont(fixed);
    QPalette sendPalette = txtSend->palette();
    // Blue is the same colour the log uses for text the PC sends.
    sendPalette.setColor(QPalette::Text, QColor(0, 0, 255));
    txtSend->setPalette(sendPalette);
    // Key presses on txtSend go to eventFilter and then typedKey; the field stays read-only, so
    // only typedKey writes into it.
    txtSend->installEventFilter(this);

    optListen = new QRadioButton(QStringLiteral("Listen"), this);
    optControl = new QRadioButton(QStringLiteral("Control"), this);
    optListen->setChecked(true);
    chkCR = new QCheckBox(QStringLiteral("Display <Controls>"), this);
    chkCR->setChecked(true);
    chkHex = new QCheckBox(QStringLiteral("Log data as HEX"), this);
    chkBuffer = new QCheckBox(QStringLiteral("Add Buffer data to Log"), this);
    cbSaveLog = new QCheckBox(QStringLiteral("Save Log File"), this);
    cbSaveLog->setChecked(true);
    // The field starts at the log's default limit; txtMax_Change passes every edit of it on to the
    // log.
    txtMax = new QLineEdit(QString::number(TerminalLog::kDefaultMaxLength), this);
    txtMax->setMaximumWidth(90);

    // Item 0 is TCP/IP and item n is COM port n. tmrMon_Timer, butApply_Click and tmrConnect_Timer
    // therefore use a combo index directly as a port number.
    lstCommPort = new QComboBox(this);
    lstCommPort->addItem(QStringLiteral("TCP/IP"));
    for (int n = 1; n <= kMaxComPort; ++n)
        lstCommPort->addItem(comPortName(n));
    lstCommPort->setEnabled(false);
    txtSettings = new QLineEdit(this);
    txtSettings->setEnabled(false);
    txtSettings->setToolTip(QStringLiteral("baudRate,parity,dataBits,stopBits"));
    butApply = new QPushButton(QStringLiteral("Apply"), this);
    butApply->setEnabled(false);
    butClear = new QPushButton(QStringLiteral("Clear All"), this);
    butClear->setToolTip(QStringLiteral("Clear Terminal"));
    butExit = new QPushButton(QStringLiteral("Exit"), this);
    butExit->setToolTip(QStringLiteral("Hide Terminal Window"));
    lblTypeCommands = new QLabel(QStringLiteral("Type Commands"), this);
    lblTypeCommands->setEnabled(false);

    auto* options = new QGridLayout;
    options->addWidget(optListen, 0, 0);
    options->addWidget(optControl, 1, 0);
    options->addWidget(chkCR, 0, 1);
    options->addWidget(chkHex, 1, 1);
    options->addWidget(chkBuffer, 0, 2);
    options->addWidget(cbSaveLog, 1, 2);
    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel(QStringLiteral("Maximum Log Length:"), this));
    limit->addWidget(txtMax);
    limit->addWidget(new QLabel(QStringLiteral("Bytes"), this));
    limit->addStretch();
    options->addLayout(limit, 2, 0, 1, 3);

    auto* port = new QHBoxLayout;
    port->addWidget(lstCommPort);
    port->addWidget(txtSettings, 1);
    port->addWidget(butApply);
    port->addStretch();
    port->addWidget(butClear);
    port->addWidget(butExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Terminal Data"), this));
    layout->addWidget(txtTerm, 1);
    auto* buffer = new QHBoxLayout;
    buffer->addWidget(new QLabel(QStringLiteral("Log  /  Buffer ->"), this));
    buffer->addWidget(txtImediate, 1);
    layout->addLayout(buffer);
    layout->addWidget(lblTypeCommands);
    layout->addWidget(txtSend);
    layout->addLayout(options);
    layout->addLayout(port);
    // The fixed size constraint sizes the window to exactly what its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each mode change toggles optControl, so optionChanged runs once per change and reads the
    // current mode rather than the signal's argument.
    connect(optControl, &QRadioButton::toggled, this, &frmTerminal::optionChanged);
    // setOptions first takes in any queued pieces, so those pieces are formatted under the options
    // in force when they came.
    connect(chkCR, &QCheckBox::toggled, this, [this](bool on) {
        TerminalDisplayOptions options = m_log.options();
        options.displayControls = on;
        m_log.setOptions(options);
    });
    connect(chkHex, &QCheckBox::toggled, this, [this](bool on) {
        TerminalDisplayOptions options = m_log.options();
        options.hex = on;
        m_log.setOptions(options);
    });
    connect(txtMax, &QLineEdit::textChanged, this, &frmTerminal::txtMax_Change);
    // While the user types, the log already raises a small value to its minimum. On leaving the
    // field, the text is corrected to match: typing 50 and leaving shows 1000.
    connect(txtMax, &QLineEdit::editingFinished, this, [this] {
        if (leadingNumberValue(txtMax->text()) < TerminalLog::kMinLength)
            txtMax->setText(QString::number(TerminalLog::kMinLength));
    });
    connect(lstCommPort, &QComboBox::currentIndexChanged, this, &frmTerminal::portOrSettingsChanged);
    connect(txtSettings, &QLineEdit::textChanged, this, &frmTerminal::portOrSettingsChanged);
    connect(butApply, &QPushButton::clicked, this, &frmTerminal::butApply_Click);
    connect(butClear, &QPushButton::clicked, this, &frmTerminal::butClear_Click);
    // Exit only hides the window; the log keeps taking in traffic while it is hidden.
    connect(butExit, &QPushButton::clicked, this, &QWidget::hide);

    // The main window's Ctrl+T fires only while that window is active. The terminal is a separate
    // window, so it needs its own shortcut to hide with the same keys.
    auto* hide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    hide->setContext(Qt::WindowShortcut);
    connect(hide, &QShortcut::activated, this, &QWidget::hide);
}

void frmTerminal::setClock(std::function<QDateTime()> clock)
{
    m_log.setClock(std::move(clock));
}

// --- What the link calls ---

QString frmTerminal::receivedMasked(const QString& text, CommColour colour)
{
    // Only text in kCommColourBlack passes through m_mask; text in any other colour is shown
    // unchanged.
    return colour == kCommColourBlack ? m_mask.apply(text) : text;
}

void frmTerminal::addTerminalData(const QString& text, CommColour colour)
{
    // Received data is masked before it reaches the log, so captures written from m_log.runs()
    // hold the masked form of this data.
    addData(receivedMasked(text, colour), commColourToQColor(colour));
}

void frmTerminal::addData(const QString& text, const QColor& colour)
{
    m_log.addData(text, colour);
    showEdits();
}

void frmTerminal::addTerminalControl(const QString& text, CommColour colour)
{
    // Connection lines skip formatting, so their line ends are turned into single line breaks
    // here.
    m_log.addControl(withLineBreaks(text), commColourToQColor(colour));
    showEdits();
}

void frmTerminal::addTerminalImediate(const QString& text, CommColour colour)
{
    // An empty piece leaves the buffer field showing its previous text.
    if (text.isEmpty())
        return;
    const QString shown = receivedMasked(text, colour);
    QPalette palette = txtImediate->palette();
    palette.setColor(QPalette::Text, commColourToQColor(colour));
    txtImediate->setPalette(palette);
    QString oneLine = shown;
    // The field holds one line, so each CR and each LF becomes a space. The copy added to the log
    // keeps them, and the log formats them.
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    txtImediate->setText(oneLine);
    if (chkBuffer->isChecked())
        addData(shown, commColourToQColor(colour));
}

// The document mirrors the log while the window is shown: every log edit is applied at the
// same character positions (a line break is one block separator in the document, as it is
// one character in the log). A hidden window lays nothing out, however much traffic passes:
// the log keeps the text and its colours, and the window lays the whole log out when it is
// shown again.
void frmTerminal::showEdits()
{
    // Taking the edits empties the log's list, so each edit reaches the document exactly once.
    auto edits = m_log.takeEdits();
    if (edits.empty())
        return;
    // Once edits stop being kept, later pieces wait in the log's queue and takeEdits returns
    // nothing. This branch therefore runs only until showEvent rebuilds the document through
    // showWholeLog.
    if (!isVisible()) {
        // The window lays the whole log out when it shows: the log need not record what changes.
        m_log.setEditsKept(false);
        return;
    }
    QTextCursor cursor(txtTerm->document());
    for (const TerminalLog::Edit& edit : edits) {
        // Removal comes before insertion at the same position, which is the order the log's
        // replace uses, so the document stays character-aligned with the log.
        cursor.setPosition(edit.position);
        if (edit.removed > 0) {
            cursor.setPosition(edit.position + edit.removed, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // Each run carries its own colour, so a single edit can insert several differently
        // coloured stretches.
        for (const RichRun& run : edit.inserted) {
            QTextCharFormat format;
            format.setForeground(run.colour);
            cursor.insertText(run.text, format);
        }
    }
    scrollToEnd();
}

void frmTerminal::showWholeLog()
{
    // Turning edits back on takes the queued pieces in while recording is still off, and takeEdits
    // then discards anything left over. The rebuilt document therefore matches the log, and no
    // edit is applied twice.
    m_log.setEditsKept(true);
    m_log.takeEdits();
    QTextDocument* document = txtTerm->document();
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const RichRun& run : m_log.runs()) {
        QTextCharFormat format;
        format.setForeground(run.colour);
        cursor.insertText(run.text, format);
    }
    cursor.endEditBlock();
    scrollToEnd();
}

void frmTerminal::scrollToEnd()
{
    QScrollBar* bar = txtTerm->verticalScrollBar();
    // Setting the scroll bar to its maximum keeps the newest line in view after every update.
    bar->setValue(bar->maximum());
}

// --- Tag, caption, showing ---

void frmTerminal::setTag(const QString& tag)
{
    m_tag = tag;
    // Control Mode shows only when Control is selected and the link's keepTimer is set, which
    // tmrConnect_Timer does on a successful open; otherwise the caption says Listen Mode.
    setCaption(controlMode() && m_link && m_link->keepTimer ? kControlMode : kListenMode);
}

void frmTerminal::setCaption(const QString& mode)
{
    setWindowTitle(m_tag + QStringLiteral(" Terminal -> ") + mode);
}

void frmTerminal::toggleShown()
{
    if (isVisible()) {
        hide();
        return;
    }
    showShown();
}

void frmTerminal::showShown()
{
    // Calling setTag with the current tag refreshes the caption from the current mode before the
    // window shows.
    setTag(m_tag);
    show();
    raise();
}

void frmTerminal::setTyping(bool unlocked)
{
    // typedKey checks this property, so while it is false the field ignores every key.
    txtSend->setProperty("typingUnlocked", unlocked);
    lblTypeCommands->setEnabled(unlocked);
}

// --- Modes ---

bool frmTerminal::controlMode() const
{
    return optControl->isChecked();
}

// Checking one radio button unchecks the other, and the resulting toggled signal runs
// optionChanged.
void frmTerminal::setControlMode(bool control)
{
    (control ? optControl : optListen)->setChecked(true);
}

void frmTerminal::optionChanged()
{
    // When switching to Control, one last mirror pass copies the link's current port and settings
    // into the fields. The mirror then stops so it cannot overwrite what the user types, and Apply
    // runs at once.
    if (controlMode()) {
        // Apply connects with what the link has now, whether the mirror ran or not.
        tmrMon_Timer();
        tmrMon.stop();
        lstCommPort->setEnabled(true);
        txtSettings->setEnabled(true);
        butApply->setEnabled(true);
        butApply_Click();
        return;
    }
    // Back in Listen, the mirror resumes if the window is shown and any connection attempt stops.
    // The link is closed unless the tag contains "Upload" anywhere.
    startMirror();
    tmrConnect.stop();
    lstCommPort->setEnabled(false);
    txtSettings->setEnabled(false);
    setCaption(kListenMode);
    // The upload utility keeps its link open: it may be in the middle of a boot-loader dialogue.
    if (m_link && !m_tag.contains(QLatin1String("Upload")))
        m_link->closeComm();
    setTyping(false);
    butApply->setEnabled(false);
}

void frmTerminal::startMirror()
{
    // Mirroring needs a shown window in Listen mode that has not been unloaded. A call from
    // showEvent or optionChanged that fails any of these conditions does nothing.
    if (!isVisible() || controlMode() || m_unloaded)
        return;
    // One pass runs at once so the fields are current without waiting for the first 100 ms tick.
    tmrMon_Timer();
    tmrMon.start();
}

void frmTerminal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_log.editsKept())   // hidden, the window has not laid out the log's latest edits
        showWholeLog();
    startMirror();
}

void frmTerminal::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden window stops mirroring; showEvent starts it again.
    tmrMon.stop();
}

void frmTerminal::tmrMon_Timer()
{
    if (!m_link)
        return;
    // m_updatingPort tells portOrSettingsChanged that these changes come from the link, so they do
    // not enable Apply.
    m_updatingPort = true;
    if (m_link->tcpMode) {
        // Fields are written only when their text differs, so an unchanged link emits no change
        // signals.
        if (lstCommPort->currentIndex() != 0)
            lstCommPort->setCurrentIndex(0);
        const QString text = m_link->socket().host() + QLatin1Char(':') + QString::number(m_link->socket().port());
        if (txtSettings->text() != text)
            txtSettings->setText(text);
    } else {
        const int port = m_link->serialPort().portNumber();
        // A port number outside 1..kMaxComPort has no combo item, so the selection is left as it
        // is.
        if (port >= 1 && port <= kMaxComPort && lstCommPort->currentIndex() != port)
            lstCommPort->setCurrentIndex(port);
        const QString text = m_link->serialPort().settingsText();
        if (txtSettings->text() != text)
            txtSettings->setText(text);
    }
    m_updatingPort = false;
}

void frmTerminal::portOrSettingsChanged()
{
    // The tooltip follows the selected item: index 0 expects host:port, and every other index
    // expects serial settings.
    txtSettings->setToolTip(lstCommPort->currentIndex() == 0 ? QStringLiteral("ipAddress:port")
                                                             : QStringLiteral("baudRate,parity,dataBits,stopBits"));
    // Apply is enabled only by a user's change made in Control mode.
    if (!m_updatingPort && controlMode())
        butApply->setEnabled(true);
}

void frmTerminal::butApply_Click()
{
    if (!m_link)
        return;
    // The link is closed before its settings change. Typing stays locked until tmrConnect_Timer
    // reports the link open.
    m_link->closeComm();
    setTyping(false);
    if (lstCommPort->currentIndex() == 0) {
        m_link->tcpMode = true;
        // The current host and port are saved first so that tmrConnect_Timer can restore them if
        // the new ones do not connect.
        m_savedPort = m_link->socket().port();
        m_savedSettings = m_link->socket().host();
        const QString text = txtSettings->text();
        // The text before the first colon is the host, and the rest is the port, clamped to
        // 0..65535: "unit:70000" gives host "unit" and port 65535. Without a colon, the socket
        // keeps its host and port.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            m_link->socket().setHost(text.left(colon).trimmed());
            m_link->socket().setPort(quint16(qBound(0.0, leadingNumberValue(text.mid(colon + 1)), 65535.0)));
        }
    } else {
        m_link->tcpMode = false;
        m_savedPort = m_link->serialPort().portNumber();
        m_savedSettings = m_link->serialPort().settingsText();
        // Settings the serial port refuses are reported with code 380. The port number is still
        // set and the connection is still attempted.
        if (!m_link->serialPort().setSettingsText(txtSettings->text()))
            handleError(QStringLiteral("butApply_Click"),
                        {380, QStringLiteral("Invalid property value: ") + txtSettings->text(), QStringLiteral("frmTerminal")});
        m_link->serialPort().setPortNumber(lstCommPort->currentIndex());
    }
    // Each tmrConnect tick tries to connect. Apply stays disabled until the user changes the port
    // or the settings again.
    tmrConnect.start();
    butApply->setEnabled(false);
}

void frmTerminal::tmrConnect_Timer()
{
    if (!m_link) {
        tmrConnect.stop();
        return;
    }
    // CommRetrying leaves the timer running, so the next attempt comes 10 ms later.
    const CommStatus result = m_link->connectComm(&tmrConnect, false);
    if (result == CommRetrying)
        return;
    tmrConnect.stop();
    // On a successful open, keepTimer is set and the link's commTimer started, typing unlocks and
    // the caption switches to Control Mode.
    if (result == CommOpen) {
        m_link->keepTimer = true;
        m_link->commTimer().start();
        setTyping(true);
        setCaption(kControlMode);
        return;
    }
    // Busy or unavailable: the link goes back to what it had, typing stays locked.
    m_updatingPort = true;
    // For TCP, m_savedSettings holds the host and m_savedPort the port; for serial, they hold the
    // settings text and the port number.
    if (m_link->tcpMode) {
        lstCommPort->setCurrentIndex(0);
        m_link->socket().setHost(m_savedSettings);
        m_link->socket().setPort(quint16(m_savedPort));
        txtSettings->setText(m_savedSettings + QLatin1Char(':') + QString::number(m_savedPort));
    } else {
        // A saved port outside the combo's range is still restored on the link, but the selection
        // is left alone.
        if (m_savedPort >= 1 && m_savedPort <= kMaxComPort)
            lstCommPort->setCurrentIndex(m_savedPort);
        m_link->serialPort().setPortNumber(m_savedPort);
        m_link->serialPort().setSettingsText(m_savedSettings);
        txtSettings->setText(m_savedSettings);
    }
    m_updatingPort = false;
}

// --- Typing, limit, clearing ---

bool frmTerminal::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press in txtSend is consumed here, whether typedKey uses it or not, so the
    // read-only field changes only through typedKey.
    if (watched == txtSend && event->type() == QEvent::KeyPress) {
        typedKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmTerminal::typedKey(QKeyEvent* key)
{
    if (!txtSend->property("typingUnlocked").toBool() || !m_link)
        return;
    // Typed text always goes to the end of the field, wherever the user clicked.
    QTextCursor end = txtSend->textCursor();
    end.movePosition(QTextCursor::End);
    // Enter sends the typed line followed by a CR, then starts a new line in the field while the
    // sent line stays visible.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The user types whole frames: no framing, no checksum.
        m_link->sendComm(m_typedLine + QLatin1Char('\r'), 0);
        m_typedLine.clear();
        end.insertText(QStringLiteral("\n"));
    } else if (key->key() == Qt::Key_Backspace) {
        // Backspace erases only within the line not yet sent; lines already sent stay in the
        // field.
        if (m_typedLine.isEmpty())
            return;
        m_typedLine.chop(1);
        end.deletePreviousChar();
    } else if (!key->text().isEmpty()) {
        // The line goes to the unit as single-byte text: a character it cannot hold is
        // refused here rather than sent as "?".
        if (!acceptTypedText(key->text()))
            return;
        m_typedLine += key->text();
        end.insertText(key->text());
    } else {
        return;
    }
    txtSend->setTextCursor(end);
    txtSend->ensureCursorVisible();
}

void frmTerminal::txtMax_Change()
{
    // Every edit of the field reaches the log. The value is clamped to 0..INT_MAX before
    // conversion, so a huge number becomes INT_MAX instead of overflowing int, and setMaxLength
    // raises anything below 1000 to 1000.
    const double value = leadingNumberValue(txtMax->text());
    m_log.setMaxLength(int(qBound(0.0, value, double(INT_MAX))));
}

void frmTerminal::butClear_Click()
{
    // m_log.clear records an edit that removes the whole text, and showEdits applies it to the
    // document when the window is shown.
    txtSend->clear();
    m_log.clear();
    showEdits();
    m_typedLine.clear();
}

// --- Unloading ---

void frmTerminal::unload()
{
    // m_unloaded makes this run once; every later call returns at once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    tmrLoad.stop();
    tmrMon.stop();
    tmrConnect.stop();
    if (m_link)
        m_link->closeComm();
    // Nothing is written when saving is unchecked or the log is empty.
    if (!cbSaveLog->isChecked() || m_log.isEmpty())
        return;

    // The capture's time comes from the log's clock when it has one, the same source as the log's
    // first line.
    const QDateTime when = m_log.clock() ? m_log.clock()() : QDateTime::currentDateTime();
    // A log folder that cannot be made is said here once, with where the capture went.
    QString folderFailure;
    const QString folder = lookUpPathLog(&folderFailure);
    // An empty folder means the log folder could not be made, and folderFailure holds the reason.
    if (folder.isEmpty()) {
        keepCaptureOutsideLogFolder(when, QStringLiteral("The log folder cannot be made (") + folderFailure + QLatin1Char(')'));
        return;
    }
    // LogSplice takes no capture from a year folder that is a link out of the log folder.
    const bool spliced = !yearFolderInLogFolder(folder, folder).isEmpty();
    // A year folder that LogSplice will not take is noted before the capture is written there.
    if (!spliced)
        noteUnsplicedFolder(folder);
    QString why;
    const QString path = writeCaptureAtFreeName(folder, m_tag, when, m_log.runs(), &why);
    // An empty path means the write failed. The message names the intended file, and why gives the
    // reason.
    if (path.isEmpty()) {
        // A folder the user may not write to, a full disk, a file-size limit: the run's
        // record still goes where it can.
        keepCaptureOutsideLogFolder(when, QStringLiteral("The terminal log cannot be written to ")
                                              + QDir::toNativeSeparators(folder + captureFileName(m_tag, when))
                                              + QStringLiteral(" (") + why + QLatin1Char(')'));
        return;
    }
    // m_capturePath records where the capture went.
    m_capturePath = path;
    // When LogSplice cannot be started the capture stays in the log folder, whole.
    if (spliced)
        m_splicerStarted = startLogSplice(logSplicePath(programFolder()), path);
}

// The temporary folder is the fallback. When it cannot be found or written to, m_capturePath stays
// empty and the message says the log is lost. In both cases a single error with code 75 reports
// the first failure together with the outcome.
void frmTerminal::keepCaptureOutsideLogFolder(const QDateTime& when, const QString& failure)
{
    QString why;
    const QString folder = lookUpPathTmp(&why);
    if (!folder.isEmpty())
        m_capturePath = writeCaptureAtFreeName(folder, m_tag, when, m_log.runs(), &why);
    const QString kept = m_capturePath.isEmpty()
        ? QStringLiteral("nor can it be kept in the temporary folder (") + why + QStringLiteral("): it is lost.")
        : QStringLiteral("it is kept in ") + QDir::toNativeSeparators(m_capturePath) + QStringLiteral(".");
    handleError(QStringLiteral("Form_Unload"),
                {75,
                 failure + QStringLiteral(", so this run's terminal log is not added to the month's log; ") + kept,
                 QStringLiteral("frmTerminal")});
}

void frmTerminal::noteUnsplicedFolder(const QString& folder)
{
    // Said with the first capture that stays there: one already waiting means it was said.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (isCaptureFileName(name))
            return;
    // canonicalFilePath gives the link's target. It is empty when the path cannot be resolved, and
    // the folder's own path is shown instead.
    const QString real = QFileInfo(folder).canonicalFilePath();
    logError(QStringLiteral("Form_Unload"),
             {75,
              QStringLiteral("Terminal captures are kept in ") + QDir::toNativeSeparators(folder)
                  + QStringLiteral(" and not added to the month's log: the folder is a link to ")
                  + QDir::toNativeSeparators(real.isEmpty() ? folder : real)
                  + QStringLiteral(", outside the log folder."),
              QStringLiteral("frmTerminal")});
}

void frmTerminal::closeEvent(QCloseEvent* event)
{
    // The window has no close box; a close request only hides it, the program unloads it.
    event->ignore();
    hide();
}
