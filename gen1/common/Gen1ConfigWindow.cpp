/*
 * The shared main window of older configurators. It holds two read-only note views over a logo
 * strip, each filled from the context's note by a NoteViewFollower, and a NoteDocument whose hooks
 * call back into the window for file dialogs, captions, the recent list and refreshes. The Form
 * menu picks which view is shown, and ResizeNote lays it out and hides the others. File commands
 * pass through fileCommand, which drops them while an ExchangeRunning guard lives. m_font is
 * shared by the views, the Find window's searches and printing.
 */
#include "gen1/common/Gen1ConfigWindow.h"

#include "common/controls/dialogs/frmFind.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/platform/AppIdentity.h"
#include "common/report/RecentFileMenu.h"
#include "common/report/ReportPrinting.h"
#include "common/services/ErrorHandler.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1About.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The views show the note's CR LF text as lines.
QString viewText(const QString& noteText)
{
    // The copy leaves the note's text untouched; only CR LF pairs become LF, and a lone CR stays
    // as it is.
    return QString(noteText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A view shows its note's text. Shown, it follows every write at once; hidden, it takes the
// text when it is next shown: a rebuild writes the note hundreds of times, and filling a
// text document each time was most of the start-up and of a retrieve.
class NoteViewFollower : public QObject
{
public:
    // Parented to the view, so the follower is deleted with it; m_stale starts true, so the
    // refresh at the end of the constructor fills the view once.
    NoteViewFollower(NoteBox& note, QPlainTextEdit* view) : QObject(view), m_note(note), m_view(view)
    {
        // Every change marks the view stale, but only a visible view is refilled at once; a hidden
        // one waits for its Show event.
        connect(&note, &NoteBox::changed, this, [this] {
            m_stale = true;
            if (m_view->isVisible())
                refresh();
        });
        view->installEventFilter(this);
        refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only watched, never eaten: the base result is returned so the view still
        // gets its Show.
        if (watched == m_view && event->type() == QEvent::Show)
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh()
    {
        // The flag keeps a repeated Show, or a show after the text was already written, from
        // refilling the document.
        if (!m_stale)
            return;
        m_stale = false;
        m_view->setPlainText(viewText(m_note.text()));
    }

    NoteBox& m_note;
    QPlainTextEdit* m_view;
    bool m_stale = true;
};

QPlainTextEdit* noteView(QWidget* parent, const QString& name)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The selection stays visible while another window has the focus (Find beside it).
    QPalette palette = view->palette();
    // The active highlight colours are copied into the inactive group so a selection found by Find
    // stays marked.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
    return view;
}
} // namespace

Gen1ConfigWindow::Gen1ConfigWindow(Gen1Context& ctx, const QString& description, QWidget* parent)
    : ProgramWindow(parent), m_ctx(ctx), m_description(description)
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_txtNote = noteView(central, QStringLiteral("txtNote"));
    m_txtnote2 = noteView(central, QStringLiteral("txtnote2"));
    // Until setListView names another view, the setting list is txtnote2 itself.
    m_listView = m_txtnote2;
    m_companylogo = new QLabel(central);
    m_companylogo->setObjectName(QStringLiteral("companylogo"));
    // A missing or unreadable Logo.jpg gives a strip of height 0, so the shown view gets the whole
    // central area.
    const QPixmap logo(QDir(programFolder()).filePath(QStringLiteral("Logo.jpg")));
    if (!logo.isNull()) {
        m_companylogo->setPixmap(logo);
        m_companylogo->setFixedHeight(logo.height());
    } else {
        m_companylogo->setFixedHeight(0);
    }
    // The followers are owned by their views through QObject parenting, so nothing here deletes
    // them.
    new NoteViewFollower(ctx.note.dataString, m_txtNote);
    new NoteViewFollower(ctx.note.settingList, m_txtnote2);

    // The recent list is loaded before NoteDocument receives it and before showRecent builds its
    // menu entries.
    m_recent.load();
    NoteDocument::Hooks hooks;
    hooks.fileDialog = [this](const QString& name, bool forOpen) {
        return showFileDialog(this, name, forOpen, noteFileFilter());
    };
    hooks.setCaption = [this](const QString& caption) { setWindowTitle(caption); };
    hooks.recentFilesChanged = [this] { showRecent(); };
    // The document's refresh asks the program to redraw from the note without first loading its
    // defaults.
    hooks.refresh = [this] { FileNew(false); };
    m_document = std::make_unique<NoteDocument>(ctx, m_recent, hooks);

    QMenu* file = addMenuWithName(QStringLiteral("&File"), QStringLiteral("mnuFile"));
    // No slot is passed here, so the command can be wrapped in fileCommand and skipped during an
    // exchange.
    addAction(file, QStringLiteral("&Reset Defaults"), QStringLiteral("mnuFileNew"), nullptr);
    connect(action(QStringLiteral("mnuFileNew")), &QAction::triggered, this,
            [this] { fileCommand([this] { FileNew(true); }); });
    addAction(file, QStringLiteral("&Open"), QStringLiteral("mnuFileOpen"), nullptr);
    connect(action(QStringLiteral("mnuFileOpen")), &QAction::triggered, this,
            [this] { fileCommand([this] { m_document->smnFileOpen(); }); });
    addAction(file, QStringLiteral("&Save"), QStringLiteral("mnuFileSave"), nullptr);
    connect(action(QStringLiteral("mnuFileSave")), &QAction::triggered, this,
            [this] { fileCommand([this] { m_document->FileSave(); }); });
    addAction(file, QStringLiteral("Save &As"), QStringLiteral("mnuFileSaveAs"), nullptr);
    connect(action(QStringLiteral("mnuFileSaveAs")), &QAction::triggered, this,
            [this] { fileCommand([this] { m_document->smnFileSaveAs(); }); });
    // Print is connected directly, not through fileCommand, so it still runs while an exchange is
    // going on.
    addAction(file, QStringLiteral("&Print"), QStringLiteral("mnuFilePrint"), &Gen1ConfigWindow::smnFilePrint);
    addAction(file, QStringLiteral("E&xit"), QStringLiteral("mnuFileExit"), nullptr);
    connect(action(QStringLiteral("mnuFileExit")), &QAction::triggered, this,
            [this] { fileCommand([this] { unloadWindow(); }); });
    // Recent-file entries go through fileCommand like the other File commands.
    m_recentMenu = new RecentFileMenu(file, this);
    connect(m_recentMenu, &RecentFileMenu::entryTriggered, this,
            [this](const QString& path) { fileCommand([this, path] { m_document->smnFileRecent(path); }); });
    showRecent();

    QMenu* edit = addMenuWithName(QStringLiteral("&Edit"), QStringLiteral("mnuEdit"));
    addAction(edit, QStringLiteral("&Fonts"), QStringLiteral("mnuEditFonts"), &Gen1ConfigWindow::smnEditFonts);
    addAction(edit, QStringLiteral("&Copy"), QStringLiteral("mnuEditCopy"), &Gen1ConfigWindow::smnEditCopy)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    addAction(edit, QStringLiteral("Select &All"), QStringLiteral("mnuEditSelectAll"), &Gen1ConfigWindow::smnEditSelectAll);

    QMenu* search = addMenuWithName(QStringLiteral("&Search"), QStringLiteral("mnuSearch"));
    addAction(search, QStringLiteral("&Find"), QStringLiteral("mnuSearchFind"), &Gen1ConfigWindow::smnSearchFind);
    addAction(search, QStringLiteral("Find &Next"), QStringLiteral("mnuSearchFindNext"), &Gen1ConfigWindow::smnSearchFindNext)
        ->setShortcut(QKeySequence(Qt::Key_F3));

    QMenu* form = addMenuWithName(QStringLiteral("For&m"), QStringLiteral("mnuForm"));
    // This action is kept so insertProgramMenu can place a program's menus before Form.
    m_formMenu = form->menuAction();
    m_showData = addAction(form, QStringLiteral("&Data String"), QStringLiteral("mnuFormData"), nullptr);
    m_showList = addAction(form, QStringLiteral("Setting &List"), QStringLiteral("mnuFormList"), nullptr);
    m_showData->setCheckable(true);
    m_showList->setCheckable(true);
    connect(m_showData, &QAction::triggered, this, [this] { showSettingList(false); });
    connect(m_showList, &QAction::triggered, this, [this] { showSettingList(true); });

    QAction* about = menuBar()->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { showGen1About(m_ctx, m_description, this); });

    // Ctrl alone: Ctrl+Shift+T is another key and does nothing.
    auto* terminalKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(terminalKey, &QShortcut::activated, this, &Gen1ConfigWindow::toggleTerminal);

    // A terminal is attached only when the context has none; toggleTerminal does nothing while it
    // is null.
    if (!m_ctx.terminal)
        attachTerminal(m_ctx, this);
    setWindowTitle(m_document->caption());
    // The setting list is the first view shown; this also runs ResizeNote, so only one view is
    // visible.
    showSettingList(true);
    // Where no window manager maximises it, the window still covers the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

Gen1ConfigWindow::~Gen1ConfigWindow() = default;

QMenu* Gen1ConfigWindow::addMenuWithName(const QString& title, const QString& name)
{
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

QAction* Gen1ConfigWindow::addAction(QMenu* menu, const QString& text, const QString& name,
                                     void (Gen1ConfigWindow::*slot)())
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction* Gen1ConfigWindow::action(const QString& objectName) const
{
    // findChild searches all descendants and returns nullptr when no action has that name.
    return findChild<QAction*>(objectName);
}

void Gen1ConfigWindow::insertProgramMenu(QMenu* menu)
{
    menuBar()->insertMenu(m_formMenu, menu);
}

void Gen1ConfigWindow::fileCommand(const std::function<void()>& command)
{
    // A command that arrives during an exchange is dropped, not queued.
    if (!exchangeRunning())
        command();
}

void Gen1ConfigWindow::showRecent() { m_recentMenu->update(m_recent); }

QPlainTextEdit* Gen1ConfigWindow::shownView() const
{
    // The List action's check state alone decides the shown view.
    return m_showList->isChecked() ? m_listView : m_txtNote;
}

void Gen1ConfigWindow::setListView(QPlainTextEdit* view)
{
    // nullptr restores txtnote2 as the list view.
    m_listView = view ? view : m_txtnote2;
    // The list view shows the notes' font and colour, now and after every change (setNoteFont).
    m_listView->setFont(m_txtnote2->font());
    m_listView->setPalette(m_txtnote2->palette());
    ResizeNote();
}

void Gen1ConfigWindow::showSettingList(bool list)
{
    // Both actions are checkable but not grouped: clicking the checked one unchecks it, and
    // setting both states here restores exactly one check.
    m_showList->setChecked(list);
    m_showData->setChecked(!list);
    ResizeNote();
}

void Gen1ConfigWindow::ResizeNote()
{
    QWidget* area = centralWidget();
    QPlainTextEdit* shown = shownView();
    // For example, a 600-pixel-high area with an 80-pixel logo gives a 520-pixel view and puts the
    // strip at y 520; an area shorter than the strip gives the view 0 and the strip keeps its full
    // height.
    const int strip = m_companylogo->height();
    const int height = area->height() > strip ? area->height() - strip : 0;
    shown->setGeometry(0, 0, area->width(), height);
    m_companylogo->setGeometry(0, height, area->width(), strip);
    // m_listView may be txtnote2 and so be visited twice with the same result; whichever view is
    // not shown is hidden.
    for (QPlainTextEdit* view : {m_txtNote, m_txtnote2, m_listView})
        view->setVisible(view == shown);
}

void Gen1ConfigWindow::resizeEvent(QResizeEvent* event)
{
    ProgramWindow::resizeEvent(event);
    ResizeNote();
}

void Gen1ConfigWindow::smnEditCopy() { shownView()->copy(); }

void Gen1ConfigWindow::smnEditSelectAll() { shownView()->selectAll(); }

void Gen1ConfigWindow::smnEditFonts()
{
    // The dialog works on a copy, so a cancel leaves m_font and the views unchanged.
    TextFont font = m_font;
    if (chooseTextFont(font, this))
        setNoteFont(font);
}

void Gen1ConfigWindow::setNoteFont(const TextFont& font)
{
    m_font = font;
    // Only the Text colour is changed, so the inactive highlight set by noteView is kept.
    for (QPlainTextEdit* view : {m_txtNote, m_txtnote2, m_listView}) {
        view->setFont(font.font);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, font.color);
        view->setPalette(palette);
    }
}

void Gen1ConfigWindow::smnSearchFind()
{
    // The Find window searches one view: a new one follows the shown view.
    if (m_find && m_find->property("view").value<QObject*>() != shownView())
        delete m_find;
    if (!m_find) {
        m_find = new frmFind(m_findState, shownView(), this);
        m_find->setProperty("view", QVariant::fromValue<QObject*>(shownView()));
        m_find->setPrompt(QStringLiteral("Fi&nd What:"));
        QFont bold = m_find->font();
        // The Find window uses 8.25 point bold.
        bold.setPointSizeF(8.25);
        bold.setBold(true);
        m_find->setFont(bold);
    }
    m_find->showFind();
}

void Gen1ConfigWindow::smnSearchFindNext()
{
    // With no search text yet, Find Next opens the Find window instead.
    if (m_findState.findText.isEmpty())
        smnSearchFind();
    else
        findIt(shownView(), m_findState);
}

void Gen1ConfigWindow::findFromStart(const QString& text)
{
    QPlainTextEdit* view = shownView();
    // The cursor is moved to the top so the downward search covers the whole view; the text is
    // flagged as changed before findIt runs.
    QTextCursor start = view->textCursor();
    start.movePosition(QTextCursor::Start);
    view->setTextCursor(start);
    m_findState.findText = text;
    m_findState.findDirection = kFindDown;
    m_findState.findTextChanged = true;
    findIt(view, m_findState);
}

void Gen1ConfigWindow::printText(QPrinter& printer, const QString& text, int copies,
                                 const std::function<void(int copy)>& beforeJob)
{
    QTextDocument document;
    document.setDefaultFont(m_font.font);
    document.setPlainText(text);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat color;
    color.setForeground(m_font.color);
    all.mergeCharFormat(color);
    // The printer is given one copy, and the loop makes a separate job for each copy. If
    // publishing copy 2 of 3 fails, error 482 is reported, copy 1 stays printed and copy 3 is
    // never started.
    printer.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy) {
        if (beforeJob)
            beforeJob(copy);
        PrintFileSwap file(printer);
        document.print(&printer);
        QString failure;
        if (!file.publish(&failure)) {
            handleError(QStringLiteral("smnFilePrint"), {482, failure, QStringLiteral("frmMain")});
            return;
        }
    }
}

void Gen1ConfigWindow::smnFilePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // qMax turns a count of 0 into one copy.
    printText(printer, shownView()->toPlainText(), qMax(1, printer.copyCount()));
}

void Gen1ConfigWindow::toggleTerminal()
{
    if (!m_ctx.terminal)
        return;
    // The tag is set again on every toggle, so it follows the current program title.
    m_ctx.terminal->setTag(m_ctx.programTitle);
    m_ctx.terminal->toggleShown();
}

bool Gen1ConfigWindow::Form_QueryUnload()
{
    // Closing is refused while the progress window shows, while the program refuses, or while an
    // exchange runs; otherwise a true answer from smnQueryUnload keeps the window open.
    if (m_ctx.progress.progressShown() || closeRefused() || exchangeRunning())
        return false;
    return !m_document->smnQueryUnload();
}

void Gen1ConfigWindow::Form_Unload()
{
    // m_find is null when the Find window has already gone.
    if (m_find)
        m_find->close();
    if (m_ctx.terminal)
        m_ctx.terminal->unload();
}

void Gen1ConfigWindow::Form_Activate()
{
    // While progress shows, its window takes the focus instead of the main window or the program's
    // target.
    if (m_ctx.progress.progressShown() && m_ctx.progress.window()) {
        m_ctx.progress.window()->activateWindow();
        return;
    }
    if (QWidget* target = activationTarget())
        target->activateWindow();
}
