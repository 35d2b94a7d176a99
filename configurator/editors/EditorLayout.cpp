/*
 * Creates editor controls at design positions given in twips and converted to pixels, then widens
 * text controls whose captions need more room at the font in use. placeTwips stores the placed
 * pixel width as the designWidth property. fitWidthToText takes that width as a floor, so
 * refitting after a text or font change can shrink a control back but never below its design.
 * Other helpers fit the four-button edit bar, show record flags and kept values in check boxes and
 * frame captions, and supply the editors' fonts.
 */
#include "configurator/editors/EditorLayout.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/dialogs/EditButtons.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/Twips.h"
#include "common/report/ReportPrinting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace {
const QSize kEntrySize(1750, 405);
constexpr int kRelayIcon = 304;
// The gap in twips between bar buttons; fitButtonBar converts it to pixels.
constexpr int kEditButtonGap = 60;
// The width (pixels) a control was placed with, before its text widened it.
constexpr char kDesignWidth[] = "designWidth";
} // namespace

int twipsPx(int twips)
{
    return twipsToPixels(twips);
}

void placeTwips(QWidget* widget, const QPoint& topLeft, const QSize& size)
{
    widget->setGeometry(twipsPx(topLeft.x()), twipsPx(topLeft.y()), twipsPx(size.width()), twipsPx(size.height()));
    // The width is stored before fitting, so the floor is the design width, not a width already
    // grown for the text.
    widget->setProperty(kDesignWidth, widget->width());
    fitWidthToText(widget);
}

void fitWidthToText(QWidget* widget)
{
    // Check and option boxes, buttons and one-line labels: their design width was made for
    // the design's font.
    const auto* label = qobject_cast<const QLabel*>(widget);
    // A label two lines high is made to wrap its text.
    const bool oneLineLabel = label && !label->wordWrap() && label->pixmap().isNull()
        && label->height() < 2 * label->fontMetrics().lineSpacing();
    const bool textControl = oneLineLabel
        || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
        || qobject_cast<const QPushButton*>(widget);
    if (!textControl)
        return;
    int needed = widget->sizeHint().width();
    if (auto* box = qobject_cast<const QAbstractButton*>(widget); box && !qobject_cast<const QPushButton*>(widget)) {
        // A check or option box: the room its style gives the text beside the indicator.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(widget) ? QStyle::SE_CheckBoxContents
                                                                                  : QStyle::SE_RadioButtonContents;
        const int room = box->style()->subElementRect(contents, &option, box).width();
        // The box's width minus the text room is the indicator and its spacing; adding the text's
        // own width gives what the whole box needs, e.g. width 100, room 80 and text 95 give 115.
        needed = std::max(needed, box->width() - room + box->fontMetrics().size(Qt::TextShowMnemonic, box->text()).width());
    }
    // Never narrower than the design, and back to it when a smaller font needs less.
    const QVariant design = widget->property(kDesignWidth);
    // A widget never placed by placeTwips has no designWidth, so its current width is the floor
    // and it can only grow.
    const int width = std::max(design.isValid() ? design.toInt() : widget->width(), needed);
    if (width != widget->width())
        widget->resize(width, widget->height());
}

void placeTwips(QWidget* widget, const QRect& rect)
{
    placeTwips(widget, rect.topLeft(), rect.size());
}

QGroupBox* frameAt(QWidget* parent, const QString& objectName, const QString& caption, const QRect& rect)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(objectName);
    placeTwips(frame, rect);
    return frame;
}

QLabel* labelAt(QWidget* parent, const QString& objectName, const QString& caption, const QRect& rect)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    placeTwips(label, rect);
    return label;
}

QComboBox* comboAt(QWidget* parent, const QString& objectName, const QRect& rect)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    placeTwips(list, rect);
    return list;
}

ctrVar* entryAt(QWidget* parent, const QString& objectName, const QPoint& topLeft)
{
    auto* vc = new ctrVar(parent);
    vc->setObjectName(objectName);
    placeTwips(vc, topLeft, kEntrySize);
    return vc;
}

ctrVar* delayEntryAt(QWidget* parent, const QString& objectName, const QPoint& topLeft)
{
    ctrVar* vc = entryAt(parent, objectName, topLeft);
    const CfgFieldRange range = delaySecondsRange();
    vc->setMult(range.mult);
    vc->setMin(range.shownMinimum());
    vc->setMax(range.shownMaximum());
    vc->setUnit(range.unit);
    return vc;
}

QAbstractButton* relayButtonAt(QWidget* parent, const QString& objectName, const QString& toolTip, const QRect& rect)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(toolTip);
    b->setIcon(QIcon(resourceIcon(kRelayIcon, 16)));
    b->setProperty("iconNumber", kRelayIcon);
    placeTwips(b, rect);
    return b;
}

QAbstractButton* editBarButton(QWidget* parent, const QString& name, const QString& caption, int index, const QPoint& bar,
                           const QSize& size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(16, 16));
    // The button's x is bar.x + index × (width + gap); e.g. width 1000 at index 2 gives bar.x +
    // 2120 twips.
    placeTwips(b, QPoint(bar.x() + index * (size.width() + kEditButtonGap), bar.y()), size);
    // OK and Apply act on what the entries hold; Cancel and Restore throw unapplied edits away.
    if (index == kEditButtonCancel || index == kEditButtonRestore)
        setDiscardsTypedText(b);
    return b;
}

int editBarRight(const QPoint& bar, const QSize& size)
{
    // Four button widths plus the three gaps between them, the same spacing editBarButton uses.
    return bar.x() + 4 * size.width() + 3 * kEditButtonGap;
}

int fitButtonBar(const std::array<QAbstractButton*, 4>& buttons, BarGrowth growth)
{
    int width = 0;
    for (QAbstractButton* b : buttons)
        width = std::max({width, b->width(), b->sizeHint().width()});
    const int gap = twipsPx(kEditButtonGap);
    const int span = 4 * width + 3 * gap;
    // Rightward keeps the first button's left edge; Leftward keeps the last button's right edge,
    // e.g. right() 499 with span 400 gives left 100.
    const int left = growth == BarGrowth::Rightward ? buttons[0]->x() : buttons[3]->geometry().right() + 1 - span;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(left + int(i) * (width + gap), buttons[i]->y(), width, buttons[i]->height());
    return left + span;
}

bool boxTicked(const QCheckBox* box)
{
    // A partly checked state also counts.
    return box->checkState() != Qt::Unchecked;
}

void showFlag(QCheckBox* box, qint16 flag, qint32 kept)
{
    // An earlier mark is removed first, so a box reused for another record shows only the new
    // state.
    clearKeptMark(box);
    // E.g. flag 1 with kept 5 is marked "kept: 5" and its check state is left to the mark. Kept 0
    // or 1, or flag 0, simply ticks or clears the box.
    if (flag != 0 && kept != 0 && kept != 1)
        markKept(box, QString::number(kept));
    else
        box->setChecked(flag != 0);
}

BoxFlag boxFlag(const QCheckBox* box, qint16 flag, qint32 kept)
{
    // While the mark stands, the flag and number go back as they came. Once the user has chosen,
    // the tick state becomes the flag and no number is kept.
    if (keptUnchosen(box))
        return {flag, kept};
    return {cfgFlag(boxTicked(box)), 0};
}

QFont editorFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    // Set, so that controls inside the bold configuration frame do not take its weight.
    font.setBold(false);
    return font;
}

QFont configFrameFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

QFont listFont()
{
    // Keeps the report font's face and changes only its size.
    QFont font = defaultReportFont();
    font.setPointSizeF(8.25);
    return font;
}


void markKeptCode(QGroupBox* frame, const QString& caption, int keptCode)
{
    // E.g. keptCode 7 titles the frame "caption (kept: 7)"; a negative code gives an empty text
    // and the plain caption.
    markKeptText(frame, caption, keptCode < 0 ? QString() : QString::number(keptCode));
}

void markKeptText(QGroupBox* frame, const QString& caption, const QString& keptText)
{
    const QString mark = keptText.isEmpty() ? QString() : QStringLiteral("kept: ") + keptText;
    frame->setTitle(mark.isEmpty() ? caption : caption + QStringLiteral(" (") + mark + QLatin1Char(')'));
    // An empty mark also clears an earlier tooltip.
    frame->setToolTip(mark);
}

void clearOptions(QButtonGroup* group)
{
    // An exclusive group will not uncheck its checked button, so exclusivity is turned off while
    // every button is cleared and turned on again afterwards.
    group->setExclusive(false);
    for (QAbstractButton* option : group->buttons())
        option->setChecked(false);
    group->setExclusive(true);
}
