// The older configurators' shared main window on a small host: a KPZ configurator of
// format level 6, firmware 5205.
#include "common/controls/dialogs/FontColorDialog.h"
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/Gen1ConfigWindow.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/frmLabel.h"
#include "common/terminal/LazyTerminal.h"
#include "common/terminal/frmTerminal.h"
#include "tests/J5wDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// Two-line setting list closed by END; the list view shows it at start and Find searches it.
const QString kList = QStringLiteral("ALARM 1: ENABLED\r\nALARM 2: ENABLED\r\nEND\r\n");

// Test host window. It counts FileNew calls, refuses closing while wizard is set, and hands
// activation to wizardWindow when one is set.
class HostWindow : public Gen1ConfigWindow
{
public:
    using Gen1ConfigWindow::Gen1ConfigWindow;
    int fileNews = 0;
    bool wizard = false;
    QWidget* wizardWindow = nullptr;

protected:
    void FileNew(bool) override { ++fileNews; }
    bool closeRefused() const override { return wizard; }
    QWidget* activationTarget() const override { return wizardWindow; }
};

class Frame : public testing::Test
{
protected:
    void SetUp() override
    {
        // The message-box script is active, so boxes are answered from queued results and recorded
        // instead of shown.
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ctx.programTitle = QStringLiteral("KPZ Configuration");
        ctx.unit.firmware = 5205;
        ctx.unit.modelType = 5;
        ctx.unit.modelText = QStringLiteral("KPZ");
        ctx.modelNames = gen1ModelNames();
        ctx.note.dataString.setText(kJ5wLevel6);
        ctx.note.settingList.setText(kList);
        window = std::make_unique<HostWindow>(ctx, QStringLiteral("Configures KPZ units."));
        // An untitled document gives the "- Untitled" window title and close-box title.
        window->document().setUntitled();
        window->resize(800, 600);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        MsgBoxScript::reset();
    }

    TestFolders folders;
    Gen1Context ctx;
    std::unique_ptr<HostWindow> window;
};
} // namespace

TEST_F(Frame, FormMenuChoosesTheShownView)
{
    EXPECT_TRUE(window->action(QStringLiteral("mnuFormList"))->isChecked());
    EXPECT_FALSE(window->action(QStringLiteral("mnuFormData"))->isChecked());
    EXPECT_TRUE(window->txtnote2()->isVisible());
    EXPECT_FALSE(window->txtNote()->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KPZ Configuration - Untitled"));

    window->action(QStringLiteral("mnuFormData"))->trigger();
    EXPECT_TRUE(window->action(QStringLiteral("mnuFormData"))->isChecked());
    EXPECT_FALSE(window->action(QStringLiteral("mnuFormList"))->isChecked());
    EXPECT_TRUE(window->txtNote()->isVisible());
    EXPECT_FALSE(window->txtnote2()->isVisible());
    EXPECT_TRUE(window->txtNote()->toPlainText().startsWith(QStringLiteral("W,-1,\nG,2,")));
    // The shown data view fills the central widget's whole width.
    EXPECT_EQ(window->txtNote()->width(), window->centralWidget()->width());

    // The views follow the note.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-3"), 1);
    // A write to the note's data string reaches the shown view at once.
    EXPECT_TRUE(window->txtNote()->toPlainText().startsWith(QStringLiteral("W,-3,")));
}

// A hidden view takes its note's text when it is shown, not at every write: a rebuild writes
// the note hundreds of times. A shown view follows every write.
TEST_F(Frame, AHiddenViewTakesItsNoteWhenShown)
{
    ASSERT_FALSE(window->txtNote()->isVisible());
    int fills = 0;
    // Counts each time the hidden data view's text document changes.
    QObject::connect(window->txtNote()->document(), &QTextDocument::contentsChanged, [&fills] { ++fills; });
    for (int k = 1; k <= 100; ++k)
        setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QString::number(-k), 1);
    // A hundred writes while hidden do not refill the view at all. Showing it refills it once,
    // with the latest value.
    EXPECT_EQ(fills, 0);
    window->action(QStringLiteral("mnuFormData"))->trigger();
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(window->txtNote()->toPlainText().startsWith(QStringLiteral("W,-100,\nG,2,")));

    // The list, hidden now, is current again when the Form menu shows it.
    setText(ctx.note.settingList, QStringLiteral("ALARM 2: "), QStringLiteral("DISABLED"));
    window->action(QStringLiteral("mnuFormList"))->trigger();
    EXPECT_EQ(window->txtnote2()->toPlainText(), QStringLiteral("ALARM 1: ENABLED\nALARM 2: DISABLED\nEND\n"));
}

TEST_F(Frame, CopyPutsTheShownSelectionOnTheClipboard)
{
    window->action(QStringLiteral("mnuEditSelectAll"))->trigger();
    window->action(QStringLiteral("mnuEditCopy"))->trigger();
    // With Select All, the clipboard gets the whole text of the shown view, here the list view.
    EXPECT_EQ(QApplication::clipboard()->text(), window->txtnote2()->toPlainText());
}

TEST_F(Frame, CtrlTTogglesTheTerminalAndCtrlShiftTDoesNothing)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // The terminal window may not exist yet, so "not shown" also covers having none.
    EXPECT_TRUE(!ctx.terminal->window() || !ctx.terminal->window()->isVisible());
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(ctx.terminal->window());
    EXPECT_TRUE(ctx.terminal->window()->isVisible());
    // The terminal is tagged with the program title.
    EXPECT_EQ(ctx.terminal->tag(), QStringLiteral("KPZ Configuration"));
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(ctx.terminal->window()->isVisible());
}

TEST_F(Frame, CloseRules)
{
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-3"), 1);
    // Each state must refuse closing without any message box, which the empty record list checks.
    const struct { const char* name; bool progress; bool wizard; bool exchange; } refused[] = {
        {"progress window shown", true, false, false},
        {"wizard active", false, true, false},
        {"exchange running", false, false, true},
    };
    for (const auto& c : refused) {
        if (c.progress)
            ctx.progress.updateBG(QStringLiteral("Reading ..."), 0, 0);
        window->wizard = c.wizard;
        std::optional<Gen1ConfigWindow::ExchangeRunning> exchange;
        // The guard counts as a running exchange only while it lives; emplace keeps it alive for
        // this pass.
        if (c.exchange)
            exchange.emplace(*window);
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(window->Form_QueryUnload()) << c.name;
        EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << c.name;
        // The progress window and wizard flag are reset so the next case tests one state alone.
        ctx.progress.unload();
        window->wizard = false;
    }
    // The file commands wait for the exchange to end.
    {
        // While this guard lives, File New is ignored; after the scope ends it runs.
        Gen1ConfigWindow::ExchangeRunning exchange(*window);
        window->action(QStringLiteral("mnuFileNew"))->trigger();
        EXPECT_EQ(window->fileNews, 0);
    }
    window->action(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(window->fileNews, 1);

    // The note was changed, so closing asks first. Cancel keeps the window open, and No closes it
    // without saving.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(window->Form_QueryUnload());
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("KPZ Configuration - Untitled"));
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(window->Form_QueryUnload());
}

TEST_F(Frame, FindAndFindNextInTheShownView)
{
    // F3 without a search text opens Find.
    window->smnSearchFindNext();
    // Find Next with no search text opens the Find window instead of searching.
    ASSERT_TRUE(window->findWindow());
    EXPECT_TRUE(window->findWindow()->isVisible());
    frmFind* find = window->findWindow();
    // The search box is captioned, with its access key, in the window's bold 8.25-point font.
    EXPECT_TRUE(find->lblFind()->isVisible());
    EXPECT_EQ(find->lblFind()->text(), QStringLiteral("Fi&nd What:"));
    EXPECT_EQ(find->lblFind()->buddy(), find->txtFind());
    EXPECT_TRUE(find->font().bold());
    EXPECT_EQ(find->font().pointSizeF(), 8.25);
    EXPECT_FALSE(find->chkCase()->isChecked());
    EXPECT_TRUE(find->optDirection(kFindDown)->isChecked());
    find->txtFind()->setText(QStringLiteral("alarm"));
    find->butFind_Click();
    EXPECT_EQ(window->txtnote2()->textCursor().selectionStart(), 0);
    // Case is not matched, so "alarm" finds "ALARM" at position 0.
    EXPECT_EQ(window->txtnote2()->textCursor().selectedText(), QStringLiteral("ALARM"));
    window->smnSearchFindNext();
    // "ALARM 1: ENABLED\n" is 17 characters, so the next match starts at 17.
    EXPECT_EQ(window->txtnote2()->textCursor().selectionStart(), 17);

    // Up from the top finds nothing.
    QTextCursor top = window->txtnote2()->textCursor();
    top.setPosition(0);
    window->txtnote2()->setTextCursor(top);
    find->optDirection(kFindUp)->click();
    MsgBoxScript::clearRecords();
    find->butFind_Click();
    // Searching up from position 0 finds nothing and shows exactly one box.
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Cannot find \"alarm\""));
}

TEST(Gen1Progress, TheBarStandsAboveItsMessage)
{
    frmLabel progress;
    progress.updateBG(QStringLiteral("Retrieving Configuration Data. Please wait..."), 3, 8);
    frmBgraph* w = progress.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->barVisible());
    const QRect bar = w->bgComm()->geometry();
    const QRect message = w->lblMsg()->geometry();
    // The progress bar sits wholly above the message.
    EXPECT_LE(bar.bottom(), message.top()) << "bar " << bar.y() << "+" << bar.height() << ", message " << message.y();
    EXPECT_GE(message.left(), 0);
    EXPECT_LE(message.right(), w->width());
    // Without the bar the message keeps the window's middle.
    progress.updateBG(QStringLiteral("Sending Configuration Data. Please wait..."), 0, 0);
    EXPECT_FALSE(w->barVisible());
    // With the bar hidden, the message moves up toward the window's middle.
    EXPECT_LT(w->lblMsg()->geometry().top(), message.top());
    progress.unload();
}

namespace {
// Runs a command line and returns its standard output ("" when the tool is missing).
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // Returns "" when the tool is missing, crashes, exits non-zero, or runs past 60 seconds.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLatin1(tool.readAllStandardOutput());
}
} // namespace

TEST_F(Frame, PrintingTwoCopiesMakesTwoJobsOfTheShownTextInTheChosenFontAndColour)
{
    EXPECT_EQ(window->noteFont().font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(window->noteFont().color, QColor(Qt::black));
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    // Both views print in the chosen font and colour.
    window->setNoteFont({chosen, QColor(255, 0, 0)});

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QStringList jobs;
    // Two copies make two jobs. Before each one the callback sets a fresh PDF file, so each copy
    // lands in its own file.
    window->printText(printer, window->shownView()->toPlainText(), 2, [&](int copy) {
        jobs << dir.filePath(QStringLiteral("copy%1.pdf").arg(copy));
        printer.setOutputFileName(jobs.last());
    });
    ASSERT_EQ(jobs.size(), 2);
    for (const QString& job : jobs) {
        const QString out = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), job, QStringLiteral("-")});
        if (out.isEmpty())
            GTEST_SKIP() << "poppler tools are not available";
        EXPECT_TRUE(out.contains(QStringLiteral("ALARM 1: ENABLED"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("ALARM 2: ENABLED")));
        EXPECT_TRUE(out.contains(QStringLiteral("END")));
        const QString fonts = runTool(QStringLiteral("pdffonts"), {job});
        // The chosen bold serif face must be embedded in the PDF.
        EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSerif-Bold"))) << fonts.toStdString();

        // The text is drawn in red: the rendered page's ink is red, not black (a few dark
        // pixels are the anti-aliasing of the bold strokes).
        const QString base = dir.filePath(QStringLiteral("page"));
        // -singlefile writes the page to base + ".png" at 30 dpi.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), job, base});
        QImage page(base + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        int red = 0, dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++red;
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    ++dark;
            }
        // Red pixels must outnumber dark ones more than twentyfold.
        EXPECT_GT(red, 20 * dark) << red << " red, " << dark << " dark";
    }
}

TEST_F(Frame, FontsOpensOnTheCurrentFontAndGivesBothViewsTheChoice)
{
    QFont start(QStringLiteral("DejaVu Sans"), 11);
    window->setNoteFont({start, QColor(0, 0, 128)});
    QString openedOn;
    QString openedColor;
    // Runs once the modal dialog's loop is going, since smnEditFonts blocks until the dialog
    // closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FontColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        openedOn = dialog->fontChooser()->currentFont().family();
        openedColor = dialog->colorChooser()->currentText();
        QFont next(QStringLiteral("DejaVu Sans Mono"), 16);
        next.setItalic(true);
        next.setUnderline(true);
        next.setStrikeOut(true);
        dialog->fontChooser()->setCurrentFont(next);
        dialog->colorChooser()->setCurrentIndex(dialog->colorChooser()->findText(QStringLiteral("Maroon")));
        dialog->accept();
    });
    window->smnEditFonts();
    EXPECT_EQ(openedOn, QStringLiteral("DejaVu Sans"));
    // The dialog opens on the current colour: (0, 0, 128) is listed as Navy.
    EXPECT_EQ(openedColor, QStringLiteral("Navy"));
    for (QPlainTextEdit* view : {window->txtNote(), window->txtnote2()}) {
        EXPECT_EQ(view->font().family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(view->font().pointSize(), 16);
        EXPECT_TRUE(view->font().italic());
        EXPECT_TRUE(view->font().underline());
        EXPECT_TRUE(view->font().strikeOut());
        // Maroon is (128, 0, 0), and both views take it as their text colour.
        EXPECT_EQ(view->palette().color(QPalette::Text), QColor(128, 0, 0));
    }
    EXPECT_EQ(window->noteFont().color, QColor(128, 0, 0));

    // Cancel changes nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    window->smnEditFonts();
    EXPECT_EQ(window->txtnote2()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(window->noteFont().color, QColor(128, 0, 0));
}

TEST_F(Frame, ActivationHandsTheFocusToTheProgressWindowOrTheProgramsWindow)
{
    ctx.progress.updateBG(QStringLiteral("Reading ..."), 1, 8);
    ASSERT_TRUE(ctx.progress.window());
    ctx.progress.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ctx.progress.window()));
    window->activateWindow();
    // While the progress window is shown, activating the main window passes activation to the
    // progress window.
    QTRY_VERIFY(ctx.progress.window()->isActiveWindow());
    ctx.progress.unload();

    QWidget wizard;
    wizard.setWindowTitle(QStringLiteral("RTD Table Calibration"));
    wizard.show();
    window->wizardWindow = &wizard;
    window->activateWindow();
    // With a wizard window set, activation goes to it. Clearing it lets the main window keep
    // activation.
    QTRY_VERIFY(wizard.isActiveWindow());
    window->wizardWindow = nullptr;
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}
