/*
 * Holds one relay-test row and the heading that stands over a column of such rows. Start and Cycle
 * lock Start, Cycle and the interval list and unlock Stop, and Stop reverses this; each step is
 * raised as EvStart, EvStop, EvEnergize or EvDeEnergize. The two timers count steps until the
 * chosen interval or the toggle count is reached. A row that is disabled when a tick falls due
 * keeps its count and looks again shortly after. RelayTestHeading splits its caption into four
 * words and, once alignTo has measured a row, paints each word at its own place.
 */
#include "monitor/Test_Rly.h"

#include "common/platform/Twips.h"

#include <QComboBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

QFont arial825()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

} // namespace

QString relayTestHeading()
{
    // The runs of two or more blanks in this caption are what words() splits on. It yields "Test
    // Interval", "Energize", "De-energize" and "(mm:ss)".
    return QStringLiteral("Test Interval   Energize          De-energize       (mm:ss)");
}

RelayTestHeading::RelayTestHeading(QWidget* parent) : QLabel(relayTestHeading(), parent)
{
}

QStringList RelayTestHeading::words() const
{
    // The caption's words are set apart by runs of blanks; one blank stays inside a word.
    return text().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
}

void RelayTestHeading::alignTo(const Test_Rly& row)
{
    const QStringList list = words();
    // Any other word count leaves m_places as it was. paintEvent then falls back to QLabel's plain
    // drawing when the counts differ.
    if (list.size() != 4)
        return;
    const QFontMetrics fm = fontMetrics();
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    int width[4];
    for (int i = 0; i < 4; ++i)
        width[i] = fm.horizontalAdvance(list.at(i));
    // "Energize" and "De-energize" over their options; "Test Interval" beside them over the
    // interval list, and "(mm:ss)" under it, over the list it describes, so that no word
    // stands over another or over a Stop button.
    int energize = row.Opt_Coil[0]->geometry().center().x() - width[1] / 2;
    // Energize starts at least the width of "Test Interval" plus two blanks from the left, so the
    // first line's words cannot overlap.
    energize = std::max(energize, width[0] + 2 * blank);
    // De-energize starts at least two blanks past the end of Energize, even when the options stand
    // closer than the words are wide.
    const int deEnergize = std::max(row.Opt_Coil[1]->geometry().center().x() - width[2] / 2, energize + width[1] + 2 * blank);
    const int listCentre = row.Lst_Time->geometry().center().x();
    // "Test Interval" is centred over the list but moved left far enough to end two blanks before
    // Energize, and never further left than 0.
    const int interval = std::max(0, std::min(listCentre - width[0] / 2, energize - 2 * blank - width[0]));
    const int units = std::max(0, listCentre - width[3] / 2);
    // Only "(mm:ss)" goes one line down; the other three share the top line.
    m_places = {{interval, 0}, {energize, 0}, {deEnergize, 0}, {units, std::max(fm.lineSpacing(), fm.height())}};
    updateGeometry();
    update();
}

QRect RelayTestHeading::wordRect(int index) const
{
    const QStringList list = words();
    // An index beyond the words or beyond the measured places gives an empty rect.
    if (index < 0 || index >= list.size() || index >= m_places.size())
        return {};
    const QFontMetrics fm = fontMetrics();
    return {contentsRect().topLeft() + m_places.at(index), QSize(fm.horizontalAdvance(list.at(index)), fm.height())};
}

QSize RelayTestHeading::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    const QStringList list = words();
    // Before alignTo, or when the caption's word count changed, the hint stays QLabel's own.
    if (!m_places.isEmpty() && m_places.size() == list.size()) {
        QRect used;
        for (int i = 0; i < list.size(); ++i)
            used |= wordRect(i);
        // The hint grows to the union of the word rects plus the margin, so a second-line word is
        // never clipped.
        size = size.expandedTo(QSize(used.right() + 1, used.bottom() + 1) + QSize(margin(), margin()));
    }
    return size;
}

void RelayTestHeading::paintEvent(QPaintEvent* event)
{
    const QStringList list = words();
    if (m_places.size() != list.size()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Disabled, the words take the palette's disabled text colour, as QLabel's own drawing would.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (int i = 0; i < list.size(); ++i)
        painter.drawText(wordRect(i), Qt::AlignLeft | Qt::AlignVCenter, list.at(i));
}

Test_Rly::Test_Rly(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Test_Rly"));
    // The row is always 3810 x 300 twips, and every control spans its full height.
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    const int h = twipsToPixels(kHeightTwips);
    auto place = [h](QWidget* w, int leftTwips, int widthTwips) {
        w->setGeometry(twipsToPixels(leftTwips), 0, twipsToPixels(widthTwips), h);
    };
    But_Start = new QPushButton(QStringLiteral("Start"), this);
    But_Start->setFont(arial825());
    place(But_Start, 0, 615);
    Lst_Time = new QComboBox(this);
    Lst_Time->setFont(arial825());
    // Item i reads i/2 minutes and ":30" when i is odd: "0:30", "1:00", ... "10:00". Index n thus
    // stands for (n + 1) x 30 s, the steps Tmr_Test_Timer counts.
    for (int i = 1; i <= 20; ++i)
        Lst_Time->addItem(QStringLiteral("%1:%2").arg(i / 2).arg(i % 2 ? QStringLiteral("30") : QStringLiteral("00")));
    // No interval is chosen until setRowEnabled picks one.
    Lst_Time->setCurrentIndex(-1);
    place(Lst_Time, 720, 860);
    // The longest interval ("10:00") shown whole at the font in use.
    Lst_Time->resize(std::max(Lst_Time->width(), Lst_Time->sizeHint().width()), h);
    for (int n = 0; n < 2; ++n) {
        Opt_Coil[n] = new QRadioButton(this);
        Opt_Coil[n]->setToolTip(n == 0 ? QStringLiteral("Energize") : QStringLiteral("De-energize"));
        place(Opt_Coil[n], n == 0 ? 1620 : 2700, 300);
        // toggled also fires for the option being switched off; only the option turned on reports.
        connect(Opt_Coil[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                Opt_Coil_Click(n);
        });
    }
    But_Cycle = new QPushButton(QStringLiteral("Cycle"), this);
    But_Cycle->setFont(arial825());
    place(But_Cycle, 1980, 660);
    But_Cycle->hide();
    // De-energize starts checked. Its toggled arrives while Start is still enabled, so no event is
    // raised.
    Opt_Coil[1]->setChecked(true);
    But_Stop = new QPushButton(QStringLiteral("Stop"), this);
    But_Stop->setFont(arial825());
    place(But_Stop, 3120, 660);
    But_Stop->setEnabled(false);
    Tmr_Test.setInterval(kTestStepMs);
    Tmr_Cycle.setInterval(kCycleStepMs);
    connect(But_Start, &QPushButton::clicked, this, &Test_Rly::But_Start_Click);
    connect(But_Cycle, &QPushButton::clicked, this, &Test_Rly::But_Cycle_Click);
    connect(But_Stop, &QPushButton::clicked, this, &Test_Rly::But_Stop_Click);
    connect(&Tmr_Test, &QTimer::timeout, this, &Test_Rly::Tmr_Test_Timer);
    connect(&Tmr_Cycle, &QTimer::timeout, this, &Test_Rly::Tmr_Cycle_Timer);
    // Disabled until its window enables it, knowing the user level by then.
    setEnabled(false);
}

void Test_Rly::setRowEnabled(bool enabled)
{
    setEnabled(enabled);
    if (Lst_Time->currentIndex() < 0)
        Lst_Time->setCurrentIndex(m_factory ? 1 : 0);
    But_Cycle->setVisible(m_factory);
}

bool Test_Rly::coil() const
{
    return Opt_Coil[0]->isChecked();
}

void Test_Rly::setCoil(bool energize)
{
    Opt_Coil[energize ? 0 : 1]->setChecked(true);
}

void Test_Rly::readProperties(const QVariantMap& bag)
{
    bool ok = false;
    // A missing key, or a value that does not convert to a number, leaves the stored field as it
    // was.
    if (const float top = bag.value(QStringLiteral("Top")).toFloat(&ok); ok)
        m_top = top;
    if (const float left = bag.value(QStringLiteral("Left")).toFloat(&ok); ok)
        m_left = left;
    const QVariant enabled = bag.value(QStringLiteral("Enabled"));
    // "Enabled" is applied only when the bag holds it; a missing key gives an invalid QVariant and
    // is skipped.
    if (enabled.canConvert<bool>() && enabled.isValid())
        setRowEnabled(enabled.toBool());
}

QVariantMap Test_Rly::writeProperties() const
{
    return {{QStringLiteral("Top"), m_top}, {QStringLiteral("Left"), m_left}, {QStringLiteral("Enabled"), isEnabled()}};
}

void Test_Rly::But_Start_Click()
{
    m_testSteps = 0;
    // start() with an interval also clears any 100 ms wait left from an earlier test.
    Tmr_Test.start(kTestStepMs);
    But_Start->setEnabled(false);
    But_Cycle->setEnabled(false);
    But_Stop->setEnabled(true);
    Lst_Time->setEnabled(false);
    emit EvStart();
}

void Test_Rly::But_Cycle_Click()
{
    But_Cycle->setEnabled(false);
    But_Start->setEnabled(false);
    But_Stop->setEnabled(true);
    Lst_Time->setEnabled(false);
    m_cycleSteps = 0;
    // Restarting with the step interval drops any 10 ms wait left from an earlier cycle.
    Tmr_Cycle.start(kCycleStepMs);
    emit EvStart();
}

void Test_Rly::But_Stop_Click()
{
    Tmr_Test.stop();
    Tmr_Cycle.stop();
    But_Start->setEnabled(true);
    But_Cycle->setEnabled(true);
    But_Stop->setEnabled(false);
    Lst_Time->setEnabled(true);
    emit EvStop();
}

void Test_Rly::Opt_Coil_Click(int index)
{
    // No test runs: the choice is only remembered for the next Start.
    if (But_Start->isEnabled())
        return;
    // During a test, choosing an option reports it at once.
    if (index == 0)
        emit EvEnergize();
    else
        emit EvDeEnergize();
}

void Test_Rly::Tmr_Test_Timer()
{
    ++m_testSteps;
    // With index 1 ("1:00"), the first tick makes 1 step and continues. The second makes 2, undoes
    // it and stops, after 60 s.
    if (Lst_Time->currentIndex() >= m_testSteps)
        return;
    // The undone step lets a waiting timer count the same step again on its next tick.
    --m_testSteps;
    if (isEnabled())
        But_Stop_Click();
    else
        Tmr_Test.setInterval(kTestWaitMs);
}

void Test_Rly::Tmr_Cycle_Timer()
{
    if (!isEnabled()) {
        // The cycle keeps its count while the row waits and looks again every 10 ms.
        Tmr_Cycle.setInterval(kCycleWaitMs);
        return;
    }
    Tmr_Cycle.setInterval(kCycleStepMs);
    // 20 flips are made at 500 ms each; the 21st tick stops the cycle.
    if (++m_cycleSteps > kCycleToggles) {
        But_Stop_Click();
        return;
    }
    // Flipping checks the other option. Its toggled, with Start disabled, emits EvEnergize or
    // EvDeEnergize.
    setCoil(!coil());
}
