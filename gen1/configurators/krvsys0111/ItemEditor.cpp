/*
 * Gives the alarm editors a common frame. EditorWindow is a fixed-size dialog with a bold title
 * and OK, Cancel and Apply buttons; closing it or Escape emits unloadRequested instead of closing.
 * ItemEditor owns one window and turns its buttons into signals: update with cs false for Apply or
 * true for OK, and clos with cs true for Cancel or an unload. EditorSlotBase holds at most one
 * editor: release cuts its connections, hides it and deletes it later, and discard deletes it at
 * once. The helpers build the frames, option columns and relay lists the windows share.
 */
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include "gen1/configurators/krvsys0111/Krv111Relay.h"

#include "common/controls/entry/TypedTextGuard.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace krv111 {

EditorWindow::EditorWindow(const QString& name, const QString& caption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    A_title = new QLabel(this);
    A_title->setObjectName(QStringLiteral("A_title"));
    QFont big = A_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    A_title->setFont(big);
    A_title->setAlignment(Qt::AlignCenter);
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default, Enter in a box presses no button.
        b->setAutoDefault(false);
        return b;
    };
    Command2 = button("Command2", "OK");
    Command1 = button("Command1", "Cancel");
    Command = button("Command", "Apply");
    // Cancel throws the typed text away: a click on it does not leave the box and its check.
    setDiscardsTypedText(Command1);
}

void EditorWindow::addButtons(QBoxLayout* layout)
{
    lblKept = newKeptLabel(this);
    layout->addWidget(lblKept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Command2);
    row->addWidget(Command1);
    row->addWidget(Command);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // The window stays open; whoever handles unloadRequested decides.
    event->ignore();
    emit unloadRequested();
}

// Escape takes the same unload path as closing.
void EditorWindow::reject() { emit unloadRequested(); }

ItemEditor::ItemEditor(EditorWindow* window, QObject* owner) : QObject(owner), m_window(window)
{
    // Apply sets cs false, while OK and the unload set it true.
    connect(window->Command, &QPushButton::clicked, this, [this] {
        cs = false;
        emit update();
    });
    connect(window->Command2, &QPushButton::clicked, this, [this] {
        cs = true;
        emit update();
    });
    connect(window->Command1, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(window, &EditorWindow::unloadRequested, this, [this] {
        cs = true;
        emit clos();
    });
}

// The window has no parent, so the editor deletes it.
ItemEditor::~ItemEditor() { delete m_window; }

void ItemEditor::setAlarmTitle(const QString& title) { m_window->A_title->setText(title); }

void ItemEditor::showWindow(QWidget* ownerWindow)
{
    m_window->adjustSize();
    if (ownerWindow) {
        // Kept above its owner like a child window, yet enabled while the owner is not.
        m_window->winId();
        if (QWindow* owner = ownerWindow->window()->windowHandle())
            m_window->windowHandle()->setTransientParent(owner);
        // Centres the window over the owner's frame.
        m_window->move(ownerWindow->frameGeometry().center() - m_window->rect().center());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ItemEditor::cancelClicked()
{
    cs = true;
    emit clos();
}

QWidget* EditorSlotBase::shownWindow() const
{
    if (m_editor && m_editor->window()->isVisible())
        return m_editor->window();
    return nullptr;
}

void EditorSlotBase::hold(ItemEditor* editor)
{
    // Any editor held before is released first.
    release();
    m_editor = editor;
}

void EditorSlotBase::release()
{
    ItemEditor* editor = m_editor.data();
    // Cleared before the editor is torn down, so shownWindow and a second release find nothing.
    m_editor.clear();
    if (!editor)
        return;
    // Drops the editor's own connections, those of the window and of each child control to it, so
    // no late signal reaches it before deleteLater.
    editor->disconnect();
    editor->window()->disconnect(editor);
    for (QObject* control : editor->window()->findChildren<QObject*>())
        control->disconnect(editor);
    editor->window()->hide();
    editor->deleteLater();
}

void EditorSlotBase::discard()
{
    // Copied before release clears the slot; the editor is then deleted at once rather than later.
    QPointer<ItemEditor> editor = m_editor;
    release();
    delete editor.data();
}

// For example, "ALM_Var" and 2 give "ALM_Var_2".
QString indexedName(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

QGroupBox* editorFrame(QWidget* parent, const char* name, const char* caption)
{
    auto* f = new QGroupBox(QString::fromLatin1(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QGroupBox* triggerFrame(QWidget* parent, std::array<QRadioButton*, 4>& altim)
{
    QGroupBox* frame = editorFrame(parent, "A_trigger", "Alarm Time Trigger");
    auto* l = new QHBoxLayout(frame);
    const char* captions[] = {"None", "Daily", "Calendar", "Both"};
    for (int i = 0; i < 4; ++i) {
        altim[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        altim[i]->setObjectName(indexedName("altim", i));
        l->addWidget(altim[i]);
    }
    // The trigger starts at None.
    altim[0]->setChecked(true);
    return frame;
}

QComboBox* relayList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Entry 0, None, carries relay 0; selectRelay and selectedRelay rely on it.
    list->addItem(QStringLiteral("None"), 0);
    return list;
}

std::vector<QRadioButton*> optionColumn(QGroupBox* frame, const char* name, const std::vector<const char*>& captions,
                                        const std::function<void(int)>& clicked)
{
    auto* l = new QVBoxLayout(frame);
    l->setSpacing(2);
    auto* group = new QButtonGroup(frame);
    std::vector<QRadioButton*> options;
    for (int k = 0; k < static_cast<int>(captions.size()); ++k) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[k]), frame);
        option->setObjectName(indexedName(name, k));
        // Group ids equal option indexes.
        group->addButton(option, k);
        l->addWidget(option);
        QObject::connect(option, &QRadioButton::clicked, frame, [clicked, k] { clicked(k); });
        options.push_back(option);
    }
    return options;
}

// Relays 1 to 12 are listed when relayPresent finds them in w1, each carrying its number; the
// selection goes back to None.
void fillRelayList(QComboBox* list, qint32 w1)
{
    list->clear();
    list->addItem(QStringLiteral("None"), 0);
    for (int k = 1; k <= 12; ++k)
        if (relayPresent(w1, k))
            list->addItem(QStringLiteral("Relay ") + QString::number(k), k);
    list->setCurrentIndex(0);
}

void selectRelay(QComboBox* list, int relay)
{
    const int at = list->findData(relay);
    // A relay not listed selects None.
    list->setCurrentIndex(at >= 0 ? at : 0);
}

// An empty list, or one with no current entry, gives 0.
int selectedRelay(const QComboBox* list) { return list->currentIndex() >= 0 ? list->currentData().toInt() : 0; }

} // namespace krv111
