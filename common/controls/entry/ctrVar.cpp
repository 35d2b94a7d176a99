#include "common/controls/entry/ctrVar.h"

#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/UpDown.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/Twips.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "common/text/QuotedText.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Design sizes in twips.
constexpr int kTextLeft = 10;
constexpr int kTextTop = 10;
constexpr int kTextHeight = 360;
constexpr int kNarrowTextWidth = 735;
constexpr int kSpinnerWidth = 255;
constexpr int kSpinnerOverlap = 15;
constexpr int kLabelGap = 55;
constexpr int kControlWidth = 1530;
constexpr int kControlHeight = 405;
// The text box's own room on each side of its text, inside its frame (Qt's line edit keeps it).
constexpr int kBoxTextMarginPx = 2;
constexpr int kCursorPx = 1;

constexpr int kFirstAccelerationMs = 2000;
constexpr int kAccelerationMs = 5000;
constexpr int kLargestStep = 1000000000;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);   // &H8000: a limit has pulled the value in
const QColor kPurple(128, 0, 128);  // a stored value outside the limits, kept as it came

const QString kChangeText = QStringLiteral("change");
const QString kDefaultText = QStringLiteral("default");
const QString kNaText = QStringLiteral("NA");

QString formatForMult(int mult)
{
    switch (mult) {
    case 1000000: return QStringLiteral("0.000000");
    case 100000: return QStringLiteral("0.00000");
    case 10000: return QStringLiteral("0.0000");
    case 1000: return QStringLiteral("0.000");
    case 100: return QStringLiteral("0.00");
    case 10: return QStringLiteral("0.0");
    default: return QStringLiteral("0");
    }
}

int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A limit given in engineering units, scaled and rounded as the spinner stores it.
int scaledLimit(float x, int mult)
{
    const float m = x * float(mult);
    if (!std::isfinite(m))
        return m > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    const double d = qBound(double(std::numeric_limits<int>::min()), double(m), double(std::numeric_limits<int>::max()));
    return clampToInt(roundHalfEven(d));
}

bool readInt(const QVariant& v, int* out)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        *out = i;
    return ok;
}

bool readFloat(const QVariant& v, float* out)
{
    bool ok = false;
    const float f = v.toFloat(&ok);
    if (ok && std::isfinite(f))
        *out = f;
    return ok && std::isfinite(f);
}

bool readBool(const QVariant& v, bool* out)
{
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    const QString s = v.toString().trimmed();
    if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    bool ok = false;
    const int i = s.toInt(&ok);
    if (ok)
        *out = i != 0;
    return ok;
}
} // namespace

ctrVar::ctrVar(QWidget* parent)
    : QWidget(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);

    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QStringLiteral("Txt_Ctr"));
    m_txt->setAlignment(Qt::AlignCenter);
    m_txt->setMaxLength(m_maxLength);
    m_txt->setFont(font);
    m_txt->installEventFilter(this);
    connect(m_txt, &QLineEdit::textChanged, this, &ctrVar::onTextChanged);

    m_ud = new UpDown(this);
    m_ud->setObjectName(QStringLiteral("UD_Ctr"));
    m_ud->hide();
    connect(m_ud, &UpDown::pressed, this, &ctrVar::onSpinnerPressed);
    connect(m_ud, &UpDown::stepped, this, &ctrVar::onSpinnerStep);
    connect(m_ud, &UpDown::released, this, &ctrVar::onSpinnerReleased);

    m_lbl = new QLabel(QStringLiteral("xxx"), this);
    m_lbl->setObjectName(QStringLiteral("Lbl_Ctr"));
    QFont bold = font;
    bold.setBold(true);
    m_lbl->setFont(bold);

    m_tmr = new QTimer(this);
    m_tmr->setObjectName(QStringLiteral("Tmr_Ctr"));
    m_tmr->setInterval(kFirstAccelerationMs);
    connect(m_tmr, &QTimer::timeout, this, &ctrVar::Tmr_Ctr_Timer);

    setFocusProxy(m_txt);
    guardTypedText(m_txt, [this] { return takeTypedText(); });
    resize(sizeHint());
    spinnerValueChanged();
    m_edited = false;
}

ctrVar::~ctrVar()
{
    m_tmr->stop();
}

// The design size, wider where the box and its unit need more room at the fonts in use.
QSize ctrVar::sizeHint() const
{
    const int unitWidth = m_lbl->text().isEmpty() ? 0 : m_lbl->sizeHint().width();
    const int needed = px(kTextLeft) + textBoxPx() + px(kLabelGap) + unitWidth;
    return QSize(qMax(px(kControlWidth), needed), px(kControlHeight));
}

QSize ctrVar::minimumSizeHint() const
{
    return sizeHint();
}

// The text box's width: its design width, or wider when the font needs more room for the
// widest text the box shows.
int ctrVar::textBoxPx() const
{
    const int design = px(m_textWidthTwips);
    QStyleOptionFrame opt;
    opt.initFrom(m_txt);
    opt.rect = QRect(0, 0, design, px(kTextHeight));
    opt.lineWidth = m_txt->hasFrame() ? m_txt->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_txt) : 0;
    const int inside = m_txt->style()->subElementRect(QStyle::SE_LineEditContents, &opt, m_txt).width();
    const QMargins margins = m_txt->textMargins();
    // The text box also keeps room for its cursor after the last character.
    const int around = design - inside + margins.left() + margins.right() + 2 * kBoxTextMarginPx + kCursorPx;
    return qMax(design, qCeil(QFontMetricsF(m_txt->font()).horizontalAdvance(widestText())) + around);
}

QString ctrVar::widestText() const
{
    const float mult = float(effectiveMult());
    const QFontMetricsF fm(m_txt->font());
    QString widest = m_txt->text();
    for (const int limit : {m_min, m_max}) {
        const QString text = formatScaled(double(float(limit) / mult));
        if (fm.horizontalAdvance(text) > fm.horizontalAdvance(widest))
            widest = text;
    }
    return widest;
}

// The box and the unit placed again when the widest text has changed the box's width.
void ctrVar::fitBox()
{
    if (textBoxPx() == m_txt->width())
        return;
    updateGeometry();
    growToUnit();
    layoutControls(m_spinnerShown);
}

// A control its window places by hand (no layout sizes it) grows to the right to keep its
// unit in view.
void ctrVar::growToUnit()
{
    const QWidget* host = parentWidget();
    if (!host || (host->layout() && host->layout()->indexOf(const_cast<ctrVar*>(this)) >= 0))
        return;
    const int needed = sizeHint().width();
    if (width() < needed)
        resize(needed, height());
}

int ctrVar::px(int t) const
{
    return twipsToPixels(t, logicalDpiX());
}

int ctrVar::effectiveMult() const
{
    return m_mult == 0 ? 1 : m_mult;
}

// ---- Properties -------------------------------------------------------------------------

int ctrVar::Value() const
{
    if (m_forceChange)
        return kValueChange;
    if (m_notApplicable)
        return kValueNotApplicable;
    return m_kept ? *m_kept : m_value;
}

void ctrVar::setValue(int scaled)
{
    rangeCheck(double(scaled));
}

void ctrVar::setStoredValue(int scaled)
{
    if (const std::optional<int> value = withinLimits(double(scaled))) {
        setSpinnerValue(*value);
        return;
    }
    m_kept = scaled;
    m_forceChange = false;
    if (!m_notApplicable)
        showKept();
}

void ctrVar::showKept()
{
    const QString text = formatScaled(double(float(*m_kept) / float(effectiveMult())));
    showText(text, kPurple);
    m_txt->setToolTip((QStringLiteral("kept: ") + text + QLatin1Char(' ') + Unit()).trimmed());
}

void ctrVar::clearKept()
{
    if (!m_kept)
        return;
    m_kept.reset();
    m_txt->setToolTip(QString());
}

qint32 ctrVar::color() const
{
    return qint32(m_color.red() | (m_color.green() << 8) | (m_color.blue() << 16));
}

void ctrVar::setColor(qint32 rgbNumber)
{
    setTextColor(QColor(rgbNumber & 0xFF, (rgbNumber >> 8) & 0xFF, (rgbNumber >> 16) & 0xFF));
}

float ctrVar::RealValue() const
{
    return float(m_kept ? *m_kept : m_value) / float(effectiveMult());
}

void ctrVar::setRealValue(float x)
{
    const float scaled = x * float(effectiveMult());
    rangeCheck(std::isfinite(scaled) ? std::nearbyint(double(scaled)) : double(scaled));
}

float ctrVar::Max() const
{
    return float(m_max) / float(effectiveMult());
}

void ctrVar::setMax(float x)
{
    const int m = scaledLimit(x, m_mult);
    if (m < m_min)
        m_min = m;
    if (m < m_value && !m_notApplicable && !m_kept) {
        setSpinnerValue(m);
        setTextColor(kGreen);
    }
    m_max = m;
    fitBox();
}

float ctrVar::Min() const
{
    return float(m_min) / float(effectiveMult());
}

void ctrVar::setMin(float x)
{
    const int m = scaledLimit(x, m_mult);
    if (m > m_max)
        m_max = m;
    if (m > m_value && !m_notApplicable && !m_kept) {
        setSpinnerValue(m);
        setTextColor(kGreen);
    }
    m_min = m;
    fitBox();
}

bool ctrVar::Locked() const
{
    return m_txt->isReadOnly();
}

void ctrVar::setLocked(bool locked)
{
    m_txt->setReadOnly(locked);
    if (locked && m_spinnerShown) {
        m_ud->release();
        layoutControls(false);
    }
}

bool ctrVar::CtrVisible() const
{
    return m_ctrVisible;
}

void ctrVar::setCtrVisible(bool visible)
{
    m_ctrVisible = visible;
    m_txt->setVisible(visible);
    if (!visible) {
        m_ud->hide();
        m_spinnerShown = false;
    }
    layoutControls(m_spinnerShown);
}

bool ctrVar::NotApplicable() const
{
    return m_notApplicable;
}

void ctrVar::setNotApplicable(bool na)
{
    m_notApplicable = na;
    m_ud->setEnabled(!na);
    m_txt->setEnabled(!na);
    m_lbl->setEnabled(!na);
    if (na) {
        showText(kNaText, kBlack);
    } else if (m_forceChange) {
        showText(kChangeText, kRed);
    } else {
        spinnerValueChanged();
    }
}

bool ctrVar::ForceChange() const
{
    return m_forceChange;
}

void ctrVar::setForceChange(bool force)
{
    if (force) {
        m_forceChange = true;
        showText(kChangeText, kRed);
    } else {
        setTextColor(kBlack);
        m_forceChange = false;
        spinnerValueChanged();
    }
}

bool ctrVar::Default() const
{
    return m_default;
}

void ctrVar::setDefault(bool on)
{
    m_default = on;
}

float ctrVar::Top() const { return m_top; }
void ctrVar::setTop(float top) { m_top = top; }
float ctrVar::Left() const { return m_left; }
void ctrVar::setLeft(float left) { m_left = left; }

QString ctrVar::CtrMsg() const { return m_ctrMsg; }
void ctrVar::setCtrMsg(const QString& text) { m_ctrMsg = text; }

int ctrVar::MaxLength() const
{
    return m_maxLength;
}

void ctrVar::setMaxLength(int length)
{
    m_maxLength = length;
    m_txt->setMaxLength(qMax(1, length));
    m_textWidthTwips = length < 8 ? kNarrowTextWidth : length * 100 + 150;
    updateGeometry();
    layoutControls(m_spinnerShown);
}

QString ctrVar::Unit() const
{
    return m_lbl->text();
}

void ctrVar::setUnit(const QString& text)
{
    m_lbl->setText(text);
    updateGeometry();
    growToUnit();
    layoutControls(m_spinnerShown);
}

int ctrVar::Mult() const
{
    return m_mult;
}

void ctrVar::setMult(int mult)
{
    m_mult = mult;
    m_format = formatForMult(mult);
}

QString ctrVar::FormatTxt() const { return m_format; }
void ctrVar::setFormatTxt(const QString& format) { m_format = format; }

// ---- Property store ---------------------------------------------------------------------

QList<QPair<QString, QVariant>> ctrVar::writeProperties() const
{
    return {
        {QStringLiteral("Mult"), m_mult},
        {QStringLiteral("Max"), m_max},
        {QStringLiteral("Min"), m_min},
        {QStringLiteral("Value"), m_value},
        {QStringLiteral("FormatTxt"), m_format},
        {QStringLiteral("CtrMsg"), m_ctrMsg},
        {QStringLiteral("Unit"), Unit()},
        {QStringLiteral("Enabled"), isEnabled()},
        {QStringLiteral("NotApplicable"), m_notApplicable},
        {QStringLiteral("ForceChange"), m_forceChange},
        {QStringLiteral("CtrVisible"), m_ctrVisible},
        {QStringLiteral("Top"), m_top},
        {QStringLiteral("Left"), m_left},
        {QStringLiteral("Default"), m_default},
        {QStringLiteral("MaxLength"), m_maxLength},
        {QStringLiteral("Locked"), Locked()},
    };
}

void ctrVar::readProperties(const QVariantMap& bag)
{
    const auto get = [&bag](const char* name, auto reader, auto* out) {
        const auto it = bag.constFind(QLatin1String(name));
        return it != bag.constEnd() && reader(it.value(), out);
    };
    int i = 0;
    float f = 0;
    bool b = false;
    if (get("Max", readInt, &i))
        m_max = i;
    if (get("Min", readInt, &i))
        m_min = i;
    if (get("Value", readInt, &i))
        m_value = i;
    if (get("Mult", readInt, &i))
        m_mult = i;
    if (bag.contains(QStringLiteral("FormatTxt")))
        m_format = bag.value(QStringLiteral("FormatTxt")).toString();
    if (bag.contains(QStringLiteral("CtrMsg")))
        m_ctrMsg = bag.value(QStringLiteral("CtrMsg")).toString();
    if (bag.contains(QStringLiteral("Unit")))
        m_lbl->setText(bag.value(QStringLiteral("Unit")).toString());
    if (get("Enabled", readBool, &b))
        setEnabled(b);
    // The flags are stored as they are; their display follows from the next change.
    if (get("NotApplicable", readBool, &b))
        m_notApplicable = b;
    if (get("ForceChange", readBool, &b))
        m_forceChange = b;
    if (get("CtrVisible", readBool, &b))
        m_ctrVisible = b;
    if (get("Top", readFloat, &f))
        m_top = f;
    if (get("Left", readFloat, &f))
        m_left = f;
    if (get("Default", readBool, &b))
        m_default = b;
    if (get("MaxLength", readInt, &i))
        m_maxLength = i;
    if (get("Locked", readBool, &b))
        m_txt->setReadOnly(b);
    if (m_min > m_max)
        m_max = m_min;
    m_value = qBound(m_min, m_value, m_max);

    showText(formatScaled(double(float(m_value) / float(effectiveMult()))), kBlack);
    setMaxLength(m_maxLength);
}

// ---- Display ----------------------------------------------------------------------------

// The display format: "0" digits before the point are the least integer digits, "0" after
// it the decimals always shown and "#" after it the decimals shown when not zero.
QString ctrVar::formatScaled(double x) const
{
    const qsizetype point = m_format.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? m_format : m_format.left(point);
    int minDecimals = 0, maxDecimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < m_format.size(); ++i) {
            const QChar c = m_format.at(i);
            if (c == QLatin1Char('0'))
                minDecimals = ++maxDecimals;
            else if (c == QLatin1Char('#'))
                ++maxDecimals;
            else
                break;
        }
    }
    const int minIntDigits = int(intPart.count(QLatin1Char('0')));

    QString s = fixedText(x, maxDecimals);
    if (maxDecimals > minDecimals) {
        int dec = maxDecimals;
        while (dec > minDecimals && s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            --dec;
        }
        if (dec == 0 && s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    const bool negative = s.startsWith(QLatin1Char('-'));
    QString digits = negative ? s.mid(1) : s;
    qsizetype intLen = digits.indexOf(QLatin1Char('.'));
    if (intLen < 0)
        intLen = digits.size();
    if (minIntDigits == 0 && intLen == 1 && digits.startsWith(QLatin1Char('0')) && intLen < digits.size())
        digits.remove(0, 1);
    else if (intLen < minIntDigits)
        digits.prepend(QString(minIntDigits - intLen, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

void ctrVar::setTextColor(const QColor& color)
{
    m_color = color;
    QPalette pal = m_txt->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Text, color);
    m_txt->setPalette(pal);
}

void ctrVar::showText(const QString& text, const QColor& color)
{
    m_shownText = text;
    m_txt->setText(text);
    setTextColor(color);
    fitBox();
}

// The current state shown again, flags untouched.
void ctrVar::redisplay()
{
    if (m_notApplicable)
        showText(kNaText, kBlack);
    else if (m_forceChange)
        showText(kChangeText, kRed);
    else if (m_kept)
        showKept();
    else if (m_default && m_value == m_min)
        showText(kDefaultText, kBlue);
    else
        showText(formatScaled(double(float(m_value) / float(effectiveMult()))), kBlack);
}

void ctrVar::setSpinnerValue(int v)
{
    clearKept();
    m_value = qBound(m_min, v, qMax(m_min, m_max));
    spinnerValueChanged();
}

void ctrVar::spinnerValueChanged()
{
    if (m_mult == 0)
        m_mult = 1;
    if (m_notApplicable)
        return;
    m_forceChange = false;
    if (m_kept)
        showKept();
    else if (m_default && m_value == m_min)
        showText(kDefaultText, kBlue);
    else
        showText(formatScaled(double(float(m_value) / float(m_mult))), kBlack);
}

bool ctrVar::textIsSentinelWord() const
{
    const QString t = m_txt->text();
    return t == kChangeText || t == kDefaultText || (m_notApplicable && t == kNaText)
        || (m_kept && t == m_shownText);
}

// ---- The range check --------------------------------------------------------------------

// The one gate for every entry. The scaled value is rounded (halves to even) before it is
// compared, so what is stored is exactly what was checked: with limits 0 to 100 an entry of
// 100.4 is stored as 100 and 100.6 is refused.
std::optional<int> ctrVar::withinLimits(double scaled) const
{
    const float v = float(scaled);
    const bool near = std::isfinite(v) && double(v) > double(m_min) - 1.0 && double(v) < double(m_max) + 1.0;
    if (!near)
        return std::nullopt;
    const qint64 r = roundHalfEven(double(v));
    if (r < m_min || r > m_max)
        return std::nullopt;
    return int(r);
}

bool ctrVar::rangeCheck(double scaled)
{
    if (const std::optional<int> value = withinLimits(scaled)) {
        setSpinnerValue(*value);
        m_tmr->stop();
        return true;
    }
    const float v = float(scaled);
    refuse(formatScaled(double(v / float(effectiveMult()))) + QLatin1Char(' ') + Unit() + QStringLiteral(") out of range"));
    return false;
}

// The refusal of an entry: the quantity, what was wrong with it (from the bracket on) and the
// range, then the value shown again.
void ctrVar::refuse(const QString& what)
{
    const float mult = float(effectiveMult());
    const QString msg = m_ctrMsg + QStringLiteral(" (") + what + QStringLiteral(". Use a value between ")
        + formatScaled(double(float(m_min) / mult)) + QStringLiteral(" and ") + formatScaled(double(float(m_max) / mult))
        + QLatin1Char(' ') + Unit();
    bool cancel = false;
    emit offLimits(msg, &cancel);
    if (!cancel) {
        const bool hadFocus = m_txt->hasFocus();
        {
            QScopedValueRollback guard(m_showingMessage, true);
            myMsgBox(msg, MsgBoxFlags::Critical, programBoxTitle());
        }
        // The box took the focus; the entry that was refused gets it back.
        if (hadFocus && !m_txt->hasFocus() && m_txt->isVisible())
            m_txt->setFocus(Qt::OtherFocusReason);
    }
    redisplay();
}

// The typed text is a number, with "." as the point, and may be followed by the unit. Any
// other text is refused: reading it as 0, or as the number it begins with ("95,5" as 95),
// would store a value nobody typed.
std::optional<double> ctrVar::typedScaledValue() const
{
    QString number = m_txt->text().trimmed();
    const QString unit = Unit().trimmed();
    if (!unit.isEmpty() && number.endsWith(unit, Qt::CaseInsensitive))
        number = number.chopped(unit.size()).trimmed();
    bool isNumber = false;
    const double value = parseDecimal(number, &isNumber);
    if (!isNumber)
        return std::nullopt;
    return value * double(effectiveMult());
}

bool ctrVar::checkTypedText()
{
    const std::optional<double> scaled = typedScaledValue();
    if (!scaled) {
        // A pasted line break or tab is named by its code: raw, it would split the message.
        refuse(shownForMessage(m_txt->text().trimmed()) + QStringLiteral(") is not a number"));
        return false;
    }
    return rangeCheck(*scaled);
}

bool ctrVar::typedTextFits() const
{
    if (textIsSentinelWord())
        return true;
    const std::optional<double> scaled = typedScaledValue();
    return scaled && withinLimits(*scaled);
}

bool ctrVar::leaveCheck()
{
    if (!textIsSentinelWord() && !checkTypedText())
        return false;
    if (m_edited) {
        m_edited = false;
        emit Change();
    }
    return true;
}

bool ctrVar::takeTypedText()
{
    return m_txt->text() == m_shownText || leaveCheck();
}

// ---- Text box events --------------------------------------------------------------------

void ctrVar::onTextChanged(const QString& text)
{
    if (text == m_lastText)
        return;
    m_lastText = text;
    m_edited = true;
    emit Change();
}

bool ctrVar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txt)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool consumed = false;
        onKeyPress(static_cast<QKeyEvent*>(event), &consumed);
        return consumed;
    }
    case QEvent::FocusIn:
        // The text box's own handling first, so that the selection made here stays.
        m_txt->event(event);
        onFocusIn();
        return true;
    case QEvent::FocusOut:
        m_txt->event(event);
        onFocusOut(static_cast<QFocusEvent*>(event)->reason());
        return true;
    case QEvent::MouseButtonRelease:
        m_txt->event(event);
        m_txt->selectAll();
        return true;
    default:
        return false;
    }
}

void ctrVar::onKeyPress(QKeyEvent* event, bool* consumed)
{
    setTextColor(kBlack);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    *consumed = true;
    // Enter on "change" or "default" confirms the field as it is: reading the word as a
    // number would quietly store 0.
    if (textIsSentinelWord()) {
        focusNextChild();
        return;
    }
    if (checkTypedText()) {
        emit Change();
        setTextColor(kBlack);
        focusNextChild();
    }
}

void ctrVar::onFocusIn()
{
    if (!m_txt->isReadOnly())
        layoutControls(true);
    m_txt->selectAll();
}

void ctrVar::onFocusOut(Qt::FocusReason reason)
{
    // Focus that goes to a message box or to another window is not the user leaving the
    // field; checking then would open a second box over the first.
    if (m_showingMessage || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (!m_txt->isEnabled() || !m_txt->isVisible()) {
        // The program disabled or hid the box that had the focus (a Restore, a choice that
        // does without the entry): nobody left it, so nobody is told. Text the entry would
        // take is taken; any other goes, and the value shows again.
        if (m_txt->text() == m_shownText || typedTextFits()) {
            leaveCheck();
        } else {
            redisplay();
            m_edited = false;
        }
    } else if (!leaveCheck()) {
        m_txt->setFocus(Qt::OtherFocusReason);
        leavingRefused(reason);
        return;
    }
    m_ud->release();
    m_step = 1;
    layoutControls(false);
}

// ---- Spinner ----------------------------------------------------------------------------

void ctrVar::onSpinnerPressed(bool* proceed)
{
    if (!textIsSentinelWord() && !checkTypedText()) {
        // A refused entry: the press does not move the value.
        m_step = 0;
        *proceed = false;
        return;
    }
    m_step = 1;
    m_tmr->setInterval(kFirstAccelerationMs);
    m_tmr->start();
}

void ctrVar::onSpinnerStep(int direction)
{
    if (m_step == 0)
        return;
    // A kept value steps from itself into the limits.
    const qint64 next = qint64(m_kept ? *m_kept : m_value) + qint64(direction) * m_step;
    setSpinnerValue(int(std::clamp<qint64>(next, m_min, qMax(m_min, m_max))));
}

void ctrVar::onSpinnerReleased()
{
    m_tmr->stop();
    m_tmr->setInterval(kFirstAccelerationMs);
    m_step = 1;
}

void ctrVar::Tmr_Ctr_Timer()
{
    if (m_step > 0) {
        const double next = std::pow(10.0, std::round(std::log10(double(m_step))) + 1.0);
        m_step = next >= kLargestStep ? kLargestStep : int(next);
    }
    m_tmr->setInterval(kAccelerationMs);
}

// ---- Layout and life --------------------------------------------------------------------

void ctrVar::layoutControls(bool spinnerShown)
{
    m_spinnerShown = spinnerShown && m_ctrVisible && !m_txt->isReadOnly();
    const int textLeft = px(kTextLeft);
    const int textWidth = textBoxPx();
    m_txt->setGeometry(textLeft, px(kTextTop), textWidth, px(kTextHeight));

    m_lbl->adjustSize();
    int labelLeft = textLeft + textWidth + px(kLabelGap);
    if (m_spinnerShown) {
        const int spinnerLeft = textLeft + textWidth - px(kSpinnerOverlap);
        m_ud->setGeometry(spinnerLeft, px(kTextTop), px(kSpinnerWidth), px(kTextHeight));
        m_ud->show();
        m_ud->raise();
        labelLeft = spinnerLeft + px(kSpinnerWidth) + px(kLabelGap);
    } else {
        m_ud->hide();
    }
    m_lbl->move(labelLeft, px(kTextTop) + (px(kTextHeight) - m_lbl->height()) / 2);
    // The unit shows only where the control has room for all of it.
    m_lbl->setVisible(m_ctrVisible && labelLeft + m_lbl->width() <= width());
}

void ctrVar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls(m_spinnerShown);
}

void ctrVar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_ud->release();
        m_tmr->stop();
    }
    QWidget::changeEvent(event);
}

void ctrVar::hideEvent(QHideEvent* event)
{
    m_ud->release();
    m_tmr->stop();
    QWidget::hideEvent(event);
}
