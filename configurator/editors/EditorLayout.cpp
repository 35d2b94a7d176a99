#include "configurator/editors/EditorLayout.h"

#include "common/controls/dialogs/EditButtons.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/Twips.h"
#include "common/report/ReportPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {
const QSize kEntrySize(1750, 405);
constexpr int kDelayMaximum = 99999;
constexpr int kRelayIcon = 304;
constexpr int kEditButtonGap = 60;
} // namespace

int twipsPx(int twips)
{
    return twipsToPixels(twips);
}

void placeTwips(QWidget* widget, const QPoint& topLeft, const QSize& size)
{
    widget->setGeometry(twipsPx(topLeft.x()), twipsPx(topLeft.y()), twipsPx(size.width()), twipsPx(size.height()));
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
    vc->setMult(1);
    vc->setMin(0);
    vc->setMax(kDelayMaximum);
    vc->setUnit(QStringLiteral("Sec"));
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
    placeTwips(b, QPoint(bar.x() + index * (size.width() + kEditButtonGap), bar.y()), size);
    // OK and Apply act on what the entries hold; Cancel and Restore throw unapplied edits away.
    if (index == kEditButtonCancel || index == kEditButtonRestore)
        setDiscardsTypedText(b);
    return b;
}

bool boxTicked(const QCheckBox* box)
{
    return box->checkState() != Qt::Unchecked;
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
    QFont font = defaultReportFont();
    font.setPointSizeF(8.25);
    return font;
}

QString degreesUnit()
{
    return QString(QChar(0xBA)) + QLatin1Char('C');
}
