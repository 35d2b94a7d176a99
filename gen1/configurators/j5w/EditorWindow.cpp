/*
 * Builds the dialog the alarm and retransmit editors share, and the wrapper the main window holds
 * while one is open. The constructor puts a disabled title combo box at the top of the main layout
 * and creates Apply and Done, but addButtons places them, so a subclass adds its frames first and
 * calls addButtons last. Apply and every close path turn into signals. The wrapper sets cs and
 * raises update so its holder can set oor, then opens the title list or decides the close. A
 * choice in the title list disables it again and raises reload with the menu index stored as that
 * entry's data.
 */
#include "gen1/configurators/j5w/EditorWindow.h"

#include "common/platform/EndRequests.h"
#include "gen1/configurators/j5w/WindowParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace j5w {


EditorWindow::EditorWindow(QWidget* owner, const QString& caption) : QDialog(owner)
{
    makeFixedDialog(this, caption);
    // The main window stays inaccessible while an editor is shown, the editor itself usable.
    setWindowModality(Qt::WindowModal);
    // The title frame is the first widget added here, so it stays above whatever frames the
    // subclass adds later.
    m_layout = new QVBoxLayout(this);
    m_frTitle = new QGroupBox(this);
    m_frTitle->setObjectName(QStringLiteral("frTitle"));
    m_frTitle->setFlat(true);
    auto* titleRow = new QHBoxLayout(m_frTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_lstTitle = new QComboBox(m_frTitle);
    m_lstTitle->setObjectName(QStringLiteral("lstTitle"));
    QFont big = m_lstTitle->font();
    // Scales the inherited size, for example 9 pt becomes 14.4 pt, so the title stays in
    // proportion to the platform font.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_lstTitle->setFont(big);
    titleRow->addWidget(m_lstTitle);
    titleRow->addStretch();
    // The frame starts disabled: the list cannot be opened until a successful Apply calls
    // openTitleList.
    m_frTitle->setEnabled(false);
    m_layout->addWidget(m_frTitle);
    connect(m_lstTitle, &QComboBox::activated, this, [this](int index) {
        // Ignores an activation while the frame is disabled. After a choice the frame is disabled
        // before the signal is raised, so the list stays shut until the next successful Apply.
        if (!m_frTitle->isEnabled())
            return;
        m_frTitle->setEnabled(false);
        emit titleChosen(m_lstTitle->itemData(index).toInt());
    });

    // The buttons are made now so their signals can be connected here; addButtons adds them to the
    // layout.
    const ApplyDone buttons = makeApplyDone(this);
    m_apply = buttons.apply;
    m_exit = buttons.exit;
    connect(m_apply, &QPushButton::clicked, this, &EditorWindow::applyClicked);
    // Done goes through close(), so it reaches closeEvent and the wrapper's refusal just as the
    // frame's close button does.
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

void EditorWindow::addButtons()
{
    // Appends to the end of the main layout, so it belongs after the subclass's frames.
    addApplyDoneRow(m_layout, {m_apply, m_exit});
}

void EditorWindow::fillTitles(const QList<std::pair<QString, int>>& items, const QString& selected)
{
    // Blocked so that clearing and refilling raise no index-change signals to whoever listens on
    // the combo box.
    const QSignalBlocker block(m_lstTitle);
    m_lstTitle->clear();
    for (const auto& [caption, item] : items)
        m_lstTitle->addItem(caption, item);
    // findText gives -1 when no caption matches, and setCurrentIndex(-1) then leaves the box
    // showing no entry.
    m_lstTitle->setCurrentIndex(m_lstTitle->findText(selected));
}

void EditorWindow::openTitleList()
{
    // Not opened by itself: Done must close the window with one click.
    m_frTitle->setEnabled(true);
}

void EditorWindow::selectOption(QButtonGroup* group, int index)
{
    // button() gives null for an id the group does not hold, so an out-of-range index falls
    // through to clearing every button.
    QAbstractButton* button = group->button(index);
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

int EditorWindow::selectedOption(const QButtonGroup* group, int fallback)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    int first = -1;
    // Takes the lowest checked id, so the result is defined even when more than one is checked.
    // With none checked, for example after selectOption with an unknown index, fallback is
    // returned.
    for (QAbstractButton* b : buttons)
        if (b->isChecked() && (first < 0 || group->id(b) < first))
            first = group->id(b);
    return first < 0 ? fallback : first;
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // accept is passed by reference through the signal. A refusal only comes back if the slot runs
    // directly, before the test below.
    bool accept = true;
    emit closing(accept);
    if (accept)
        event->accept();
    else
        event->ignore();
}

void EditorWindow::reject()
{
    // Escape ends in reject(). Routing it through close() makes it pass the same update and
    // refusal as Done, rather than just hiding the dialog.
    close();
}

QGroupBox* EditorWindow::optionFrame(const QString& name, const QString& caption, const QStringList& options,
                                     QButtonGroup*& group, QList<QRadioButton*>* buttons)
{
    // The button group is a child of the frame and is returned through group. Each button's id
    // equals its index in options and its object name is name_k.
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    group = new QButtonGroup(frame);
    for (int k = 0; k < options.size(); ++k) {
        auto* b = new QRadioButton(options.at(k), frame);
        b->setObjectName(name + QStringLiteral("_%1").arg(k));
        group->addButton(b, k);
        column->addWidget(b);
        if (buttons)
            buttons->append(b);
    }
    column->addStretch();
    // The first option starts checked, so a new group has a selection. An empty options list
    // leaves none.
    if (!options.isEmpty())
        group->button(0)->setChecked(true);
    return frame;
}

QLineEdit* EditorWindow::entryBox(QWidget* parent, const QString& name, int maxLength)
{
    return makeEntryBox(parent, name, maxLength);
}

// Parented to the window's owner, not to the window itself. m_window is a QPointer, so it reads
// null once the window has been deleted.
EditorWrapper::EditorWrapper(EditorWindow* window) : QObject(window->parentWidget()), m_window(window)
{
    connect(window, &EditorWindow::applyClicked, this, [this] {
        // cs false tells the update handler this is an Apply, not a close. The title list opens
        // only if the handler left oor false.
        cs = false;
        emit update();
        if (!oor && m_window)
            m_window->openTitleList();
    });
    connect(window, &EditorWindow::titleChosen, this, &EditorWrapper::reload);
    connect(window, &EditorWindow::closing, this, [this](bool& accept) {
        // cs true marks a closing update. The handler runs before the decision, so the oor it sets
        // decides whether the close goes through.
        cs = true;
        emit update();
        // An editor nobody sees is never kept open, nor one the system is ending: its own
        // check holds no end.
        accept = !oor || !m_window->isVisible() || EndRequests::requested();
    });
}

EditorWrapper::~EditorWrapper()
{
    // Disconnecting first keeps anything the window emits before its deferred deletion from
    // reaching this wrapper. hide() does not pass through closeEvent, so no closing update is
    // raised here.
    if (m_window) {
        m_window->disconnect(this);
        m_window->hide();
        m_window->deleteLater();
    }
}

} // namespace j5w
