/*
 * The window behind myMsgBox. The constructor builds a picture, a plain-text label, three hidden
 * buttons and a single-shot timer. The caller sets ctr, timeOut, msgFont and the captions, then
 * calls setMessage, whose layoutBox chooses the picture, buttons, default button and timer and
 * places everything in twips. The first show focuses the default button and plays the icon's
 * sound. A button, the timer, Escape and the close box each end in unload, which keeps the first
 * answer and closes the dialog with it. m_codes holds each button slot's answer, with 0 marking a
 * hidden slot.
 */
#include "common/controls/msgbox/frmMyMsgBox.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/SystemSound.h"
#include "common/platform/Twips.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {

// Design places and sizes, in twips.
constexpr int kPicLeft = 240;
constexpr int kPicTop = 240;
constexpr int kPicSize = 480;
constexpr int kLabelLeft = 960;
constexpr int kLabelTop = 300;
constexpr int kButtonHeight = 375;

// The layout rules, in twips.
constexpr int kRowGapBelowLabel = 200;
// A button is its caption's width plus 300 twips, but never under 900; neighbouring buttons stand
// 90 apart.
constexpr int kButtonPadding = 300;
constexpr int kButtonMinWidth = 900;
constexpr int kButtonSpacing = 90;
// The space below the content differs: 600 under a button row, 800 under the label when there are
// no buttons.
constexpr int kBottomWithButtons = 600;
constexpr int kBottomWithoutButtons = 800;
constexpr int kRightMargin = 300;
constexpr int kMinWidth = 5000;
// Room the platform's frame takes on either side of the window.
constexpr int kFrameAllowance = 240;

// CR LF is replaced before lone CR. The other order would turn "a\r\nb" into "a\n\nb", a blank
// line too many.
QString labelText(QString text)
{
    // The label breaks lines at CR LF, CR or LF alike.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Each line that is wider than the room broken at its blanks so that it fits; a line that
// fits stays as it is (columns of text keep lining up), and a word wider than the room alone
// is cut.
QString wrappedToWidth(const QString& text, const QFontMetrics& metrics, int room)
{
    // Widths are measured in the label's own font, in pixels, the unit room is given in.
    const auto fits = [&](const QString& s) { return metrics.horizontalAdvance(s) <= room; };
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (fits(line)) {
            lines << line;
            continue;
        }
        QString current;
        bool started = false;
        // Splitting on single blanks keeps runs of blanks as empty words, so rejoining with one
        // blank each restores the original spacing.
        for (const QString& word : line.split(QLatin1Char(' '))) {
            if (!started) {
                current = word;
                started = true;
            } else if (fits(current + QLatin1Char(' ') + word)) {
                current += QLatin1Char(' ') + word;
            } else {
                lines << current;
                current = word;
            }
            // While the piece alone is too wide, the longest prefix that fits is cut off, keeping
            // at least one character. With room for four characters, "abcdefghij" gives "abcd" and
            // "efgh" and keeps "ij". The floor of one character keeps the loop moving even when
            // nothing fits.
            while (current.size() > 1 && !fits(current)) {
                qsizetype cut = current.size() - 1;
                while (cut > 1 && !fits(current.left(cut)))
                    --cut;
                lines << current.left(cut);
                current = current.mid(cut);
            }
        }
        // The unfinished piece of each broken line is emitted here.
        lines << current;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// CustomizeWindowHint makes the listed hints replace the platform's defaults, leaving a fixed-size
// window with only a title and a close box.
frmMyMsgBox::frmMyMsgBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setModal(true);

    m_picMsg = new QLabel(this);
    m_picMsg->setObjectName(QStringLiteral("picMsg"));
    m_picMsg->setGeometry(twipsToPixels(kPicLeft), twipsToPixels(kPicTop), twipsToPixels(kPicSize),
                          twipsToPixels(kPicSize));
    // Until a layout runs, the window shows the design picture; m_pictureNumber is set to match.
    m_picMsg->setPixmap(informationIcon(twipsToPixels(kPicSize)));
    m_pictureNumber = MsgBoxPictureInformation;

    m_lblMsg = new QLabel(this);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Plain text shows characters such as "<" literally. Word wrap is off because wrappedToWidth
    // puts the breaks in itself.
    m_lblMsg->setTextFormat(Qt::PlainText);
    m_lblMsg->setWordWrap(false);
    m_lblMsg->setMargin(0);
    m_lblMsg->setIndent(0);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed-pitch design font, so that columns of text line up.
    QFont design(QStringLiteral("Courier New"), 9);
    design.setStyleHint(QFont::TypeWriter);
    m_lblMsg->setFont(design);
    m_lblMsg->move(twipsToPixels(kLabelLeft), twipsToPixels(kLabelTop));

    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("butMsg%1").arg(i));
        // With autoDefault, Enter presses the focused button.
        b->setAutoDefault(true);
        b->hide();
        // Each button passes only its slot index; pressButton looks up the answer in m_codes,
        // which layoutBox refills.
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        m_buttons[size_t(i)] = b;
    }

    m_tmrOut = new QTimer(this);
    m_tmrOut->setObjectName(QStringLiteral("tmrOut"));
    m_tmrOut->setSingleShot(true);
    connect(m_tmrOut, &QTimer::timeout, this, &frmMyMsgBox::tmrOut_Timer);
}

frmMyMsgBox::~frmMyMsgBox() = default;

QPushButton* frmMyMsgBox::butMsg(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[size_t(index)] : nullptr;
}

int frmMyMsgBox::buttonCode(int index) const
{
    return index >= 0 && index < 3 ? m_codes[size_t(index)] : 0;
}

// Counts the slots with a non-zero code; layoutBox sets a code only for a shown button.
int frmMyMsgBox::shownButtonCount() const
{
    return int(std::count_if(m_codes.begin(), m_codes.end(), [](int c) { return c != 0; }));
}

int frmMyMsgBox::buttonLeftTwips(int index) const
{
    return index >= 0 && index < 3 ? m_buttonLeftTwips[size_t(index)] : 0;
}

int frmMyMsgBox::buttonWidthTwips(int index) const
{
    return index >= 0 && index < 3 ? m_buttonWidthTwips[size_t(index)] : 0;
}

QString frmMyMsgBox::soundAlias() const
{
    return msgBoxSoundAlias(ctr);
}

bool frmMyMsgBox::timeOutRunning() const
{
    return m_tmrOut->isActive();
}

void frmMyMsgBox::setMessage(const QString& text)
{
    m_message = labelText(text);
    layoutBox();
}

QString frmMyMsgBox::message() const
{
    return m_message;
}

// The width is the screen's available width less the label's left offset, the right margin and the
// frame on both sides, 1740 twips in all. It tries the owner's screen, then the window's, then the
// primary one. With no screen at all, it returns INT_MAX so nothing is wrapped.
int frmMyMsgBox::labelRoomPixels() const
{
    // The screen the owner is on; the box is centred on it.
    const QWidget* owner = parentWidget();
    const QScreen* s = owner ? owner->screen() : screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return INT_MAX;
    return s->availableGeometry().width() - twipsToPixels(kLabelLeft + kRightMargin + 2 * kFrameAllowance);
}

// Rebuilds the whole layout from ctr, timeOut, msgFont, the captions and the message, so those
// must be set before setMessage.
void frmMyMsgBox::layoutBox()
{
    // A named font keeps the design font's size but drops its fixed-pitch hint, so the family
    // asked for is matched.
    if (!msgFont.isEmpty()) {
        QFont f = m_lblMsg->font();
        f.setFamily(msgFont);
        f.setStyleHint(QFont::AnyStyle);
        m_lblMsg->setFont(f);
    }

    m_pictureNumber = msgBoxPictureNumber(ctr);
    if (m_pictureNumber == MsgBoxPictureNone) {
        m_picMsg->hide();
    } else {
        const int px = twipsToPixels(kPicSize);
        m_picMsg->setPixmap(m_pictureNumber == MsgBoxPictureInformation ? informationIcon(px)
                                                                         : resourceIcon(m_pictureNumber, px));
        m_picMsg->show();
    }

    // All three slots are cleared first, so a second layout with fewer buttons leaves none from
    // the first.
    for (int i = 0; i < 3; ++i) {
        m_buttons[size_t(i)]->hide();
        m_buttons[size_t(i)]->setDefault(false);
        m_codes[size_t(i)] = 0;
        m_buttonLeftTwips[size_t(i)] = 0;
        m_buttonWidthTwips[size_t(i)] = 0;
    }
    const QList<MsgBoxButton> shown = msgBoxButtons(ctr, timeOut, butCaption1, butCaption2, butCaption3);

    // The timer restarts on every layout, so the time-out counts from the last setMessage.
    m_tmrOut->stop();
    if (timeOut > 0) {
        // Seconds become milliseconds, capped at INT_MAX: 3 gives 3000, while 3,000,000 would give
        // 3e9 and is held at about 24.8 days.
        m_tmrOut->setInterval(int(std::min<qint64>(qint64(timeOut) * 1000, INT_MAX)));
        m_tmrOut->start();
    }

    m_lblMsg->setText(wrappedToWidth(m_message, QFontMetrics(m_lblMsg->font()), labelRoomPixels()));
    m_lblMsg->adjustSize();
    const int labelRight = kLabelLeft + pixelsToTwips(m_lblMsg->width());
    const int labelBottom = kLabelTop + pixelsToTwips(m_lblMsg->height());

    // The box is at least 5000 twips wide; otherwise it is the label's right edge plus 300.
    m_widthTwips = std::max(kMinWidth, labelRight + kRightMargin);
    m_rowTopTwips = labelBottom + kRowGapBelowLabel;

    int rowWidth = 0;
    for (int i = 0; i < shown.size(); ++i) {
        QPushButton* b = m_buttons[size_t(i)];
        b->setText(shown[i].caption);
        m_codes[size_t(i)] = shown[i].code;
        const int textTwips = pixelsToTwips(QFontMetrics(b->font()).horizontalAdvance(shown[i].caption));
        m_buttonWidthTwips[size_t(i)] = std::max(kButtonMinWidth, textTwips + kButtonPadding);
        rowWidth += m_buttonWidthTwips[size_t(i)] + (i > 0 ? kButtonSpacing : 0);
    }
    // The row is centred. At width 5000 with two 900-twip buttons, the row is 1890 wide: the first
    // button starts at 1555 and the second at 2545.
    int left = (m_widthTwips - rowWidth) / 2;
    for (int i = 0; i < shown.size(); ++i) {
        QPushButton* b = m_buttons[size_t(i)];
        m_buttonLeftTwips[size_t(i)] = left;
        b->setGeometry(twipsToPixels(left), twipsToPixels(m_rowTopTwips),
                       twipsToPixels(m_buttonWidthTwips[size_t(i)]), twipsToPixels(kButtonHeight));
        b->show();
        left += m_buttonWidthTwips[size_t(i)] + kButtonSpacing;
    }

    m_heightTwips = shown.isEmpty() ? m_rowTopTwips + kBottomWithoutButtons
                                    : m_rowTopTwips + kButtonHeight + kBottomWithButtons;
    setFixedSize(twipsToPixels(m_widthTwips), twipsToPixels(m_heightTwips));

    // msgBoxDefaultIndex only gives an index below the shown count, or -1 without buttons.
    m_defaultIndex = msgBoxDefaultIndex(ctr, int(shown.size()));
    if (m_defaultIndex >= 0)
        m_buttons[size_t(m_defaultIndex)]->setDefault(true);
}

void frmMyMsgBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_activated limits the focus and sound to the first show; a window shown again stays silent.
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

void frmMyMsgBox::formActivate()
{
    if (m_defaultIndex >= 0)
        m_buttons[size_t(m_defaultIndex)]->setFocus(Qt::ActiveWindowFocusReason);
    const QString alias = soundAlias();
    if (!alias.isEmpty())
        playSystemSound(alias);
}

void frmMyMsgBox::pressButton(int index)
{
    // Out-of-range and hidden slots are ignored, so no press can answer with 0.
    if (index < 0 || index >= 3 || m_codes[size_t(index)] == 0)
        return;
    unload(m_codes[size_t(index)]);
}

void frmMyMsgBox::tmrOut_Timer()
{
    m_tmrOut->stop();
    // Without buttons there is no default to press, and the box answers Cancel (2).
    if (m_defaultIndex >= 0)
        pressButton(m_defaultIndex);
    else
        unload(MsgBoxResult::Cancel);
}

void frmMyMsgBox::unload(int result)
{
    // Only the first call counts, so a second one (such as reject arriving while done() closes the
    // window) does nothing. An answer already in m_result is kept, and stopping the timer keeps it
    // from firing after a button.
    if (m_unloading)
        return;
    m_unloading = true;
    m_tmrOut->stop();
    if (m_result == 0)
        m_result = result;
    done(m_result);
}

void frmMyMsgBox::reject()
{
    // The close box, or anything else that closes the window without a button.
    unload(MsgBoxResult::Cancel);
}

void frmMyMsgBox::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void frmMyMsgBox::keyPressEvent(QKeyEvent* event)
{
    // On a Yes/No box there is no Cancel and more than one button, so Escape is swallowed.
    // accept() keeps it from QDialog, which would reject and answer Cancel.
    if (event->key() == Qt::Key_Escape) {
        // Escape is the Cancel button's key, and the key of an "Ok" that stands alone (a box
        // that only tells something); a box that asks without a Cancel ignores it.
        for (int i = 0; i < 3; ++i) {
            if (m_codes[size_t(i)] == MsgBoxResult::Cancel) {
                pressButton(i);
                return;
            }
        }
        if (shownButtonCount() == 1 && m_codes[0] == MsgBoxResult::Ok) {
            pressButton(0);
            return;
        }
        event->accept();
        return;
    }
    // Any other key goes to QDialog; for example, Enter presses the default button.
    QDialog::keyPressEvent(event);
}
