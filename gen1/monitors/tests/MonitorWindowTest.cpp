// The monitor's window: the demo display, the refusal without a settings string, the grids
// and buttons drawn from the core, the terminal key and the deferred close.
#include "common/controls/window/ScrollingPage.h"
#include "common/terminal/frmTerminal.h"
#include "gen1/monitors/frmMonitor.h"
#include "tests/MonitorSimSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

TEST(MonitorWindow, WithoutSettingsTheProgramEnds)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    for (const MonitorLineProfile& profile : {MonitorLineProfile::j8w(), MonitorLineProfile::j4w(),
                                              MonitorLineProfile::j5w(), MonitorLineProfile::jvw()}) {
        MsgBoxScript::clearRecords();
        frmMonitor window(profile);
        EXPECT_FALSE(window.Form_Load({profile.programName}));
        EXPECT_TRUE(window.isUnloaded());
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::records().at(0).message, QStringLiteral("Use Launch Pad to start the application."));
        EXPECT_EQ(MsgBoxScript::records().at(0).title, profile.title);

        // Started for a unit of another line, the monitor names it and ends.
        MsgBoxScript::clearRecords();
        frmMonitor other(profile);
        EXPECT_FALSE(other.Form_Load({profile.programName, QStringLiteral("USTD, 5,0,KPZ, 8211, 2,0.9,00, 0,9600,N,8,1,,0,")}));
        EXPECT_TRUE(other.isUnloaded());
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_TRUE(MsgBoxScript::records().at(0).message.startsWith(
            QStringLiteral("This program does not serve the unit its settings name: firmware 8211, model KPZ.\r\n")));
        EXPECT_EQ(MsgBoxScript::records().at(0).title, profile.title);
    }
    MsgBoxScript::reset();
}

TEST(MonitorWindow, DemoModeShowsTheCrossSendsNothingAndClosesAtOnce)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    frmMonitor window(MonitorLineProfile::j8w());
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J8WMON0204"), QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 0,9600,N,8,1,,0,")}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stelmarin KP-NVB Monitor"));
    EXPECT_TRUE(window.notice()->isVisible());
    EXPECT_EQ(window.notice()->text(), QStringLiteral("Demo mode. No serial connection."));
    EXPECT_TRUE(window.cross()->isVisible());
    EXPECT_TRUE(window.noticePicture()->isVisible());
    EXPECT_FALSE(window.commLabel(0)->isVisible());
    EXPECT_FALSE(window.core().startTimer().isActive());
    EXPECT_FALSE(window.testPanel()->isVisible());
    QTest::qWait(300);
    EXPECT_FALSE(window.core().pollTimer().isActive());
    EXPECT_EQ(window.core().ctx().commLink.state, CommClosed);
    // Fixed texts only; the reset buttons disabled and bold.
    EXPECT_EQ(window.grid(0)->item(1, 0)->text(), QStringLiteral("Present"));
    EXPECT_EQ(window.grid(2)->item(0, 1)->text(), QStringLiteral(" 7 (AUX)"));
    EXPECT_EQ(window.grid(2)->item(1, 2)->text(), QStringLiteral("N/A"));
    EXPECT_TRUE(window.grid(1)->isRowHidden(2));
    EXPECT_TRUE(window.grid(1)->isRowHidden(9));
    EXPECT_TRUE(window.grid(0)->item(1, 1)->text().isEmpty());
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(window.resetButton(i)->isEnabled()) << i;
        EXPECT_TRUE(window.resetButton(i)->font().bold()) << i;
    }
    EXPECT_EQ(window.runPeriod()->count(), 20);
    EXPECT_EQ(window.runPeriod()->itemText(0), QStringLiteral(" .5"));
    EXPECT_EQ(window.runPeriod()->itemText(1), QStringLiteral(" 1"));
    EXPECT_EQ(window.runPeriod()->itemText(19), QStringLiteral(" 10"));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.isUnloaded());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    MsgBoxScript::reset();
}

TEST(MonitorWindow, DrawsTheUnitAndClosesAfterOneMorePoll)
{
    MonitorSim m;
    ASSERT_TRUE(m.startUnit(j8wLine(8205)));
    m.freezeStatus({{1, 855}, {91, 8}});
    frmMonitor window(MonitorLineProfile::j8w());
    bool ended = false;
    QObject::connect(&window, &frmMonitor::programEnded, [&] { ended = true; });
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J8WMON0204"), m.settings()}));
    EXPECT_TRUE(window.commLabel(0)->isVisible());
    EXPECT_EQ(window.commLabel(1)->text(), QStringLiteral("00\n127.0.0.1"));
    EXPECT_FALSE(window.notice()->isVisible());
    ASSERT_TRUE(pumpWait(60000, [&] { return window.core().statusLine().startsWith(QStringLiteral("B,")); }));
    ASSERT_TRUE(pumpWait(10000, [&] { return window.core().pollTimer().isActive(); }));

    EXPECT_EQ(window.grid(0)->item(1, 1)->text(), QStringLiteral("85.5") + kDegC);
    EXPECT_EQ(window.grid(1)->item(11, 1)->text(), QStringLiteral("ENERGIZED"));
    EXPECT_EQ(window.grid(1)->item(11, 1)->background().color(), QColor(255, 128, 128));
    EXPECT_EQ(window.grid(1)->item(11, 2)->background().style(), Qt::NoBrush);
    EXPECT_FALSE(window.grid(1)->isRowHidden(2));    // level 6: trigger shown
    EXPECT_TRUE(window.grid(1)->isRowHidden(10));    // and the unalarmed row hidden
    EXPECT_TRUE(window.testPanel()->isVisible());
    EXPECT_TRUE(window.testColumn(0)->isVisible());
    EXPECT_TRUE(window.energizeOption(0)->isChecked());
    EXPECT_FALSE(window.energizeOption(0)->isEnabled());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(window.resetButton(i)->isEnabled()) << i;

    // Ctrl+T shows the terminal with the program's tag, and hides it again.
    window.activateWindow();
    window.toggleTerminal();
    frmTerminal* terminal = window.core().ctx().terminal->window();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_FALSE(terminal->cbSaveLog->isChecked());
    window.toggleTerminal();
    EXPECT_FALSE(terminal->isVisible());

    // The close box while polling: one more poll, then the window unloads.
    const int polls = m.statusQueries();
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isUnloaded());
    EXPECT_EQ(window.core().pollTimer().interval(), 100);
    ASSERT_TRUE(pumpWait(30000, [&] { return ended; }));
    EXPECT_TRUE(window.isUnloaded());
    EXPECT_EQ(m.statusQueries(), polls + 1);
    EXPECT_EQ(window.core().ctx().commLink.state, CommClosed);
    EXPECT_TRUE(m.boxTexts().isEmpty());
}

namespace {
// Records the link's connection lines (each round of a connect's wait writes a dot).
struct ControlLines : CommTerminal
{
    void addTerminalData(const QString&, CommColour) override {}
    void addTerminalImediate(const QString&, CommColour) override {}
    void addTerminalControl(const QString& text, CommColour) override { lines << text; }
    QStringList lines;
};

// Where a widget stands in the window.
QRect inWindow(const QWidget* widget, const QWidget& window)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}
} // namespace

TEST(MonitorWindow, TheWindowHoldsEverythingItShows)
{
    // Once the configuration is read the relay grids and the test panel have their full
    // height: every line's page holds them apart, and its window shows the whole page where
    // the screen has room (and scrolls the rest), with or without a maximise button.
    for (const MonitorLine& line : {j8wLine(8205), j4wLine(4205), j5wLine(5205), jvwLine()}) {
        SCOPED_TRACE(line.profile.programName.toStdString());
        MonitorSim m;
        ASSERT_TRUE(m.startUnit(line));
        frmMonitor window(line.profile);
        ASSERT_TRUE(window.Form_Load({line.profile.programName, m.settings()}));
        ASSERT_TRUE(pumpWait(60000, [&] { return window.core().pollTimer().isActive(); }));
        pumpWait(50);
        ASSERT_TRUE(window.testPanel()->isVisible());
        EXPECT_EQ(bool(window.windowFlags() & Qt::WindowMaximizeButtonHint), line.profile.maximiseButton);

        QList<QWidget*> shown{window.grid(0), window.grid(1), window.grid(2), window.testPanel(),
                              window.resetButton(0)->parentWidget(), window.resetButton(1)->parentWidget(),
                              window.notice()->parentWidget()};
        auto* view = qobject_cast<QScrollArea*>(window.centralWidget());
        ASSERT_NE(view, nullptr);
        const QRect client = inWindow(view->widget(), window);
        // The room a program gives its window before the window manager frames it.
        const QSize room = screenRoomFor(&window).boundedTo(window.screen()->availableGeometry().size() - windowFrameGuess());
        EXPECT_TRUE(view->widget()->width() <= view->viewport()->width() || window.width() >= room.width());
        EXPECT_TRUE(view->widget()->height() <= view->viewport()->height() || window.height() >= room.height());
        for (int i = 0; i < shown.size(); ++i) {
            const QRect r = inWindow(shown.at(i), window);
            EXPECT_TRUE(client.contains(r)) << qPrintable(shown.at(i)->objectName());
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(r.intersects(inWindow(shown.at(j), window)))
                    << qPrintable(shown.at(i)->objectName()) << " and " << qPrintable(shown.at(j)->objectName());
        }
        // The caution's last line stands inside the panel.
        const QPlainTextEdit* caution = window.testPanel()->findChild<QPlainTextEdit*>(QStringLiteral("Text3"));
        ASSERT_NE(caution, nullptr);
        EXPECT_TRUE(window.testPanel()->rect().contains(QRect(caution->mapTo(window.testPanel(), QPoint(0, 0)), caution->size())));
        EXPECT_TRUE(window.close() || pumpWait(30000, [&] { return window.isUnloaded(); }));
    }
}

TEST(MonitorWindow, ClosingWhileThePollConnectsEndsTheConnectAtOnce)
{
    MonitorSim m;
    ASSERT_TRUE(m.startUnit(j5wLine()));
    frmMonitor window(MonitorLineProfile::j5w());
    bool ended = false;
    QObject::connect(&window, &frmMonitor::programEnded, [&] { ended = true; });
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J5WMON0204"), m.settings()}));
    ASSERT_TRUE(pumpWait(60000, [&] { return window.core().pollTimer().isActive(); }));

    // A unit whose connection queue is full: a connect to it waits and waits.
    QTcpServer full;
    full.setListenBacklogSize(0);
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost));
    full.pauseAccepting();
    QTcpSocket queued;
    queued.connectToHost(QHostAddress::LocalHost, full.serverPort());
    ASSERT_TRUE(queued.waitForConnected(5000));
    CommLink& link = window.core().ctx().commLink;
    link.socket().setPort(full.serverPort());
    ControlLines control;
    link.setTerminal(&control);

    // The close comes once the poll's connect has waited one round.
    const QString opening = QStringLiteral("Opening TCP/IP -> 127.0.0.1:%1...").arg(full.serverPort());
    const QString round = QStringLiteral(".");
    qsizetype closedAt = -1;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        const qsizetype at = control.lines.indexOf(QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(opening)));
        if (at >= 0 && control.lines.indexOf(round, at) >= 0) {
            closer.stop();
            closedAt = control.lines.size();
            window.close();
        }
    });
    closer.start();
    ASSERT_TRUE(pumpWait(60000, [&] { return control.lines.contains(QStringLiteral(" UNAVAILABLE.\r\n")); }));
    ASSERT_GE(closedAt, 0);
    EXPECT_TRUE(ended);
    // Not one more round of the connect after the close.
    EXPECT_EQ(control.lines.mid(closedAt).count(round), 0) << qPrintable(control.lines.mid(closedAt).join('|'));
    EXPECT_TRUE(m.boxTexts().isEmpty());
    link.setTerminal(nullptr);
}

namespace {

// Problems of a window on an 800 x 600 screen: its least size with the frame a window manager
// adds is larger, or, the window as large as the screen lets it be, a control (scrolled into
// sight where the window scrolls) is not the widget under its own centre.
QStringList smallScreenProblems(QWidget* window)
{
    QStringList problems;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()) + windowFrameGuess();
    if (least.width() > 800 || least.height() > 600)
        problems << QStringLiteral("least size with its frame %1 x %2").arg(least.width()).arg(least.height());
    // As large as the screen lets it be, inside the frame.
    window->resize((QSize(800, 600) - windowFrameGuess()).boundedTo(window->maximumSize()).expandedTo(least - windowFrameGuess()));
    QApplication::processEvents();
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                               || qobject_cast<QAbstractScrollArea*>(control) || qobject_cast<QLineEdit*>(control);
        if (!isControl || !control->isVisible() || control->window() != window)
            continue;
        if (qobject_cast<QLineEdit*>(control) && qobject_cast<QComboBox*>(control->parentWidget()))
            continue;
        for (QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* view = qobject_cast<QScrollArea*>(p); view && view->widget() && view->widget()->isAncestorOf(control))
            {
                // The whole control (an edit's own wish is only its caret's line).
                const QPoint centre = control->mapTo(view->widget(), control->rect().center());
                view->ensureVisible(centre.x(), centre.y(), control->width() / 2, control->height() / 2);
            }
        QApplication::processEvents();
        const QPoint centre = control->mapTo(window, control->rect().center());
        QWidget* under = window->childAt(centre);
        if (!window->rect().contains(centre) || (under != control && !control->isAncestorOf(under)))
            problems << QStringLiteral("%1 (%2) is not under its centre (%3, %4): %5 is")
                            .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(under ? under->objectName() + QLatin1Char(' ') + QString::fromLatin1(under->metaObject()->className())
                                       : QStringLiteral("nothing"));
    }
    return problems;
}

} // namespace

// On an 800 x 600 screen the monitor, its relay test panel shown, and its terminal fit at their
// least size, and every control is in reach (the relay test's caution too).
TEST(MonitorWindow, WindowAndTerminalServeAnEightHundredBySixHundredScreen)
{
    for (const MonitorLine& line : {j8wLine(), j5wLine()}) {
        const MonitorLineProfile& profile = line.profile;
        SCOPED_TRACE(qPrintable(profile.programName));
        MonitorSim m;
        ASSERT_TRUE(m.startUnit(line));
        frmMonitor window(profile);
        ASSERT_TRUE(window.Form_Load({profile.programName, m.settings()}));
        ASSERT_TRUE(pumpWait(60000, [&] { return window.testPanel()->isVisible(); }));
        const QStringList windowProblems = smallScreenProblems(&window);
        EXPECT_TRUE(windowProblems.isEmpty()) << qPrintable(windowProblems.join(QLatin1Char('\n')));
        window.toggleTerminal();
        frmTerminal* terminal = window.core().ctx().terminal->window();
        ASSERT_NE(terminal, nullptr);
        const QStringList terminalProblems = smallScreenProblems(terminal);
        EXPECT_TRUE(terminalProblems.isEmpty()) << qPrintable(terminalProblems.join(QLatin1Char('\n')));
        window.toggleTerminal();
        window.mnuExit_Click();
        pumpWait(30000, [&] { return window.isUnloaded(); });
    }
}
