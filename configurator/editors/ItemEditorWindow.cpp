#include "configurator/editors/ItemEditorWindow.h"

#include "common/controls/window/ScrollingPage.h"
#include "common/platform/SystemSound.h"
#include "common/services/ErrorHandler.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/ItemEditorHost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>

namespace {
constexpr int kItemRole = Qt::UserRole;
constexpr int kListMargin = 120;        // the list and its header inside their frame
constexpr int kHeaderHeight = 420;
constexpr int kSingleModeTop = 120;
constexpr int kBottomMargin = 120;
constexpr int kRightMargin = 60;
constexpr int kBarRoom = 120;           // at most this much of the frame right of the bar

} // namespace

ItemEditorWindow::ItemEditorWindow(ItemEditorHost& host, const ItemEditorDesign& design, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
    , m_design(design)
{
    setObjectName(design.objectName);
    setWindowTitle(design.caption);
    setFont(editorFont());
    setModal(false);

    frList = frameAt(this, design.listFrameName, QString(), design.listFrame);
    const int innerWidth = design.listFrame.width() - 2 * kListMargin;
    lblList = labelAt(frList, design.headerName, design.header.join(QLatin1Char('\n')),
                      QRect(kListMargin, kListMargin, innerWidth, kHeaderHeight));
    lblList->setFont(listFont());
    lblList->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lstItems = new QListWidget(frList);
    lstItems->setObjectName(design.listName);
    lstItems->setFont(listFont());
    placeTwips(lstItems, QRect(kListMargin, kListMargin + kHeaderHeight, innerWidth,
                               design.listFrame.height() - 2 * kListMargin - kHeaderHeight));
    connect(lstItems, &QListWidget::currentRowChanged, this, &ItemEditorWindow::lstItems_Click);

    frCfg = frameAt(this, QStringLiteral("frCfg"), QString(), design.cfgFrame);
    frCfg->setFont(configFrameFont());

    butOk = editBarButton(frCfg, QStringLiteral("butOk"), QStringLiteral("OK"), 0, design.buttonBar, design.buttonSize);
    butCancel = editBarButton(frCfg, QStringLiteral("butCancel"), QStringLiteral("Cancel"), 1, design.buttonBar, design.buttonSize);
    butApply = editBarButton(frCfg, QStringLiteral("butApply"), QStringLiteral("Apply"), 2, design.buttonBar, design.buttonSize);
    butRestore = editBarButton(frCfg, QStringLiteral("butRestore"), QStringLiteral("Restore"), 3, design.buttonBar, design.buttonSize);
    editButtons = {butOk, butCancel, butApply, butRestore};
    setViewButtons(editButtons, kExitIcon);
    // The bar stands beside the frames of the item; buttons wider than the design's grow to
    // the right, and both frames and the window widen with them.
    const int barRight = fitButtonBar(editButtons, BarGrowth::Rightward);
    const int room = std::min(kBarRoom, design.cfgFrame.width() - editBarRight(design.buttonBar, design.buttonSize));
    const int wider = barRight + twipsPx(room) - frCfg->width();
    if (wider > 0) {
        for (QWidget* w : {static_cast<QWidget*>(frCfg), static_cast<QWidget*>(frList), static_cast<QWidget*>(lblList),
                           static_cast<QWidget*>(lstItems)})
            w->resize(w->width() + wider, w->height());
    }
    connect(butRestore, &QAbstractButton::clicked, this, &ItemEditorWindow::butRestore_Click);

    // Buttons wider than the design's widen the page; the window still shrinks to its
    // design size and scrolls.
    const int right = std::max(frList->geometry().right(), frCfg->geometry().right()) + 1;
    m_pageWidth = right + twipsPx(kRightMargin);
    m_designWidth = twipsPx(std::max(design.listFrame.x() + design.listFrame.width(),
                                     design.cfgFrame.x() + design.cfgFrame.width()) + kRightMargin);
    layOutPage(twipsPx(design.cfgFrame.y() + design.cfgFrame.height() + kBottomMargin));
}

void ItemEditorWindow::layOutPage(int height)
{
    setPageSize(this, QSize(m_pageWidth, height), QSize(m_designWidth, height));
}

ItemEditorWindow::~ItemEditorWindow()
{
    editButtons = {};
}

const CfgRecord& ItemEditorWindow::record() const
{
    return m_host.editedRecord();
}

QString ItemEditorWindow::boxTitle() const
{
    return m_host.editorBoxTitle();
}

void ItemEditorWindow::finishConfigFrame()
{
    const QFont font = editorFont();
    for (QWidget* child : frCfg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(font);
    // The controls were placed in the frame's font; their text now has the editors' font.
    for (QWidget* child : frCfg->findChildren<QWidget*>())
        fitWidthToText(child);
}

namespace {
const char* const kKeptRelay = "keptRelay";
} // namespace

void ItemEditorWindow::fillRelayChoices(QComboBox* list, int selected) const
{
    list->clear();
    list->addItem(QStringLiteral("None"), 0);
    list->setCurrentIndex(0);
    for (int r = 1; r <= cfg::kRelayCount; ++r) {
        if (record().relays[size_t(r - 1)].enabled == 0)
            continue;
        list->addItem(QStringLiteral("Relay ") + QString::number(r), r);
        if (r == selected)
            list->setCurrentIndex(list->count() - 1);
    }
    // A relay the list does not offer (switched off, or no relay at all) is kept as it came:
    // no row is chosen and the list says what it keeps.
    const bool kept = selected != 0 && list->currentIndex() == 0;
    list->setProperty(kKeptRelay, kept ? selected : 0);
    const QString mark = kept ? QStringLiteral("kept: Relay ") + QString::number(selected) : QString();
    list->setPlaceholderText(mark);
    list->setToolTip(mark);
    if (kept)
        list->setCurrentIndex(-1);
}

qint16 ItemEditorWindow::chosenRelay(const QComboBox* list)
{
    return qint16(list->currentIndex() < 0 ? 0 : list->currentData().toInt());
}

qint16 ItemEditorWindow::relayValue(const QComboBox* list)
{
    return list->currentIndex() < 0 ? qint16(list->property(kKeptRelay).toInt()) : chosenRelay(list);
}

void ItemEditorWindow::reportError(const QString& procedure, const QString& what) const
{
    handleError(procedure, ErrorInfo{9, what, objectName()});
}

void ItemEditorWindow::markChanged()
{
    setEditButtons(editButtons, updating, kCancelIcon);
}

bool ItemEditorWindow::changesPending() const
{
    return butApply->isEnabled();
}

int ItemEditorWindow::rowOf(int item) const
{
    for (int row = 0; row < lstItems->count(); ++row) {
        if (lstItems->item(row)->data(kItemRole).toInt() == item)
            return row;
    }
    return -1;
}

void ItemEditorWindow::selectRowQuietly(int row)
{
    const QSignalBlocker quiet(lstItems);
    lstItems->setCurrentRow(row);
}

void ItemEditorWindow::refreshRow(int item)
{
    const int row = rowOf(item);
    if (row >= 0)
        lstItems->item(row)->setText(listRow(item));
}

void ItemEditorWindow::updateList()
{
    {
        const QSignalBlocker quiet(lstItems);
        lstItems->clear();
        for (int item : listedItems()) {
            auto* row = new QListWidgetItem(listRow(item), lstItems);
            row->setData(kItemRole, item);
        }
    }
    beforeListSelection();
    int row = rowOf(itemNr);
    // A single item that the list does not hold stays the item edited: the list is hidden
    // and another item would be edited unseen.
    if (row < 0 && (m_singleMode || lstItems->count() == 0)) {
        if (itemNr > 0)
            updateControls();
        return;
    }
    if (row < 0)
        row = 0;
    selectRowQuietly(row);
    lstItems_Click(row);
}

void ItemEditorWindow::lstItems_Click(int row)
{
    if (row < 0 || row >= lstItems->count())
        return;
    const int item = lstItems->item(row)->data(kItemRole).toInt();
    if (changesPending()) {
        if (item != itemNr)
            playSystemSound(QStringLiteral("SystemHand"));
        selectRowQuietly(rowOf(itemNr));
        // A click makes a row current first and selects it after: the current item's row is
        // selected again once the view has done so.
        QTimer::singleShot(0, this, [this] { selectRowQuietly(rowOf(itemNr)); });
        return;
    }
    itemNr = item;
    updateControls();
}

void ItemEditorWindow::showSingleMode()
{
    m_singleMode = true;
    frList->hide();
    const QRect cfg = m_design.cfgFrame;
    frCfg->move(frCfg->x(), twipsPx(kSingleModeTop));
    // The page shrinks with the window: a page taller than the window would scroll, its bar
    // covering the right end of the button bar.
    layOutPage(twipsPx(kSingleModeTop + cfg.height() + kBottomMargin));
}

void ItemEditorWindow::butRestore_Click()
{
    updateControls();
    afterRestore();
}

void ItemEditorWindow::unload()
{
    m_unloading = true;
    close();
}

void ItemEditorWindow::closeEvent(QCloseEvent* event)
{
    if (!m_unloading)
        emit closeBoxPressed();
    event->accept();
}

void ItemEditorWindow::reject()
{
    close();
}

void ItemEditorWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}
