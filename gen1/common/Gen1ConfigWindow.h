#pragma once
// The main window every older configurator shares: the data string and setting list views
// over the logo strip, the File, Edit, Search, Form and About menus, Ctrl+T for the
// terminal, and the close rules. A configurator derives from it, adds its own menus
// (insertProgramMenu) and supplies FileNew.
#include "common/controls/dialogs/FindText.h"
#include "common/controls/dialogs/FontColorDialog.h"
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/window/ProgramWindow.h"
#include "common/report/RecentFiles.h"
#include "gen1/common/NoteDocument.h"

#include <QFont>
#include <QPointer>
#include <memory>

struct Gen1Context;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class RecentFileMenu;

class Gen1ConfigWindow : public ProgramWindow
{
    Q_OBJECT
public:
    // description: the About window's description text.
    Gen1ConfigWindow(Gen1Context& ctx, const QString& description, QWidget* parent = nullptr);
    ~Gen1ConfigWindow() override;

    NoteDocument& document() { return *m_document; }
    QPlainTextEdit* txtNote() const { return m_txtNote; }
    QPlainTextEdit* txtnote2() const { return m_txtnote2; }
    QPlainTextEdit* shownView() const;
    QLabel* companylogo() const { return m_companylogo; }
    QAction* action(const QString& objectName) const;
    frmFind* findWindow() const { return m_find; }

    // A program's own menu, placed before "For&m".
    void insertProgramMenu(QMenu* menu);

    // While one lives, the File commands (and the program's exchange commands, which ask
    // exchangeRunning) do nothing: the exchange's waits let window events through.
    class ExchangeRunning
    {
    public:
        explicit ExchangeRunning(Gen1ConfigWindow& window) : m_window(window) { ++m_window.m_exchanges; }
        ~ExchangeRunning() { --m_window.m_exchanges; }
    private:
        Gen1ConfigWindow& m_window;
    };
    bool exchangeRunning() const { return m_exchanges > 0; }

    // Form menu: the setting list (true) or the data string is the shown view.
    void showSettingList(bool list);
    // A program whose readable list is derived from the full one shows its own view in the
    // setting list's place; txtnote2 then stays hidden.
    void setListView(QPlainTextEdit* view);
    void ResizeNote();

    void smnEditCopy();
    void smnEditSelectAll();
    // The font dialog (font, size, effects and colour), its choice to both views and the printer.
    void smnEditFonts();
    // The font and colour of both views and of printing ("Arial", black at first).
    void setNoteFont(const TextFont& font);
    TextFont noteFont() const { return m_font; }
    void smnSearchFind();
    void smnSearchFindNext();
    // Find Next of the text searched down from the start of the shown view (the search text
    // becomes it).
    void findFromStart(const QString& text);
    void smnFilePrint();
    // Prints the text once per copy, each copy its own job, in the font and colour last chosen;
    // beforeJob (when given) prepares the printer for each job.
    void printText(QPrinter& printer, const QString& text, int copies,
                   const std::function<void(int copy)>& beforeJob = {});
    void toggleTerminal();

    bool Form_QueryUnload() override;

protected:
    // The program's refresh of its windows from the note; defaults: the program's defaults first.
    virtual void FileNew(bool defaults) { Q_UNUSED(defaults); }
    // The program refuses to close now (a wizard is active).
    virtual bool closeRefused() const { return false; }
    // The window that takes the focus when the main window is activated (a wizard).
    virtual QWidget* activationTarget() const { return nullptr; }

    void Form_Unload() override;
    void Form_Activate() override;
    void resizeEvent(QResizeEvent* event) override;

    Gen1Context& m_ctx;

private:
    QMenu* addMenuWithName(const QString& title, const QString& name);
    QAction* addAction(QMenu* menu, const QString& text, const QString& name, void (Gen1ConfigWindow::*slot)());
    void showRecent();
    void fileCommand(const std::function<void()>& command);

    QString m_description;
    RecentFiles m_recent;
    std::unique_ptr<NoteDocument> m_document;
    QPlainTextEdit* m_txtNote = nullptr;
    QPlainTextEdit* m_txtnote2 = nullptr;
    QPlainTextEdit* m_listView = nullptr;   // the view "Setting &List" shows
    QLabel* m_companylogo = nullptr;
    QAction* m_formMenu = nullptr;
    QAction* m_showData = nullptr;
    QAction* m_showList = nullptr;
    RecentFileMenu* m_recentMenu = nullptr;
    FindState m_findState;
    QPointer<frmFind> m_find;
    TextFont m_font{QFont(QStringLiteral("Arial")), Qt::black};
    int m_exchanges = 0;
};
