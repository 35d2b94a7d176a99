// Every window of every program shows its whole text at the fonts the platform gives: a
// label, button, check or option box, frame caption, list row, drop-down row, entry, grid
// cell, column heading or tab whose text is wider (or taller) than its room is named with
// its window. Each window is opened as the program opens it, with the content that needs
// the most room: every row of its lists, the widest value its entries hold, the longest
// captions its states give.
#include "suite/tests/WindowSweep.h"

#include "common/testsupport/ProgramUnderTest.h"
#include "configurator/clsTableCal.h"
#include "configurator/frmCalib.h"
#include "configurator/frmSDI.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// A configurator's settings string at the engineering level, for a unit without a port.
QString configuratorSettings(int firmware, int revision, const QString& protocol)
{
    return QStringLiteral("ESTD, 4,1,KP with PYRX, %1, %2,%3,01, 0,115200,N,8,1,,0,").arg(firmware).arg(revision).arg(protocol);
}

} // namespace

class ConfiguratorSweep : public WindowSweep
{
protected:
    // The configurator of an edition, every item editor, section window, calibration window
    // and shared window it opens.
    void sweep(const QString& program, const ConfiguratorEdition& edition, const QString& settings)
    {
        ProgramUnderTest identity(program);
        SdiOptions options;
        options.edition = edition;
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.inputBox = [](const QString&, const QString&, const QString& defaultText) { return defaultText; };
        options.fileDialog = [](const QString&, bool) { return QString(); };
        auto w = std::make_unique<frmSDI>(options);
        ASSERT_TRUE(w->Form_Load(settings));
        CfgRecord& r = w->context().globalCfg;
        // The widest captions: the current inputs' "Winding n Current" and a dry contact's
        // "Volts DC/DRY" on the first auxiliary input.
        for (int i = 0; i < cfg::kPyrxCount; ++i) {
            r.pyrx[size_t(i)].installed = -1;
            r.pyrx[size_t(i)].enabled = -1;
        }
        r.pyrx[1].currentInput = -1;
        r.pyrx[0].InputType = 4;
        r.pyrx[0].ScaleVal = 1000;
        // The widest values: an "Amps AC" input of full scale 9999.9 (thresholds to 14999.8).
        r.pyrx[2].currentInput = 0;
        r.pyrx[2].InputType = 2;
        r.pyrx[2].ScaleVal = 99999;
        w->updateText(false);
        w->show();
        check(w.get(), program);

        checkAndClose(program, [&] { w->showSetupWindow(); });
        checkAndClose(program, [&] { w->showSystemWindow(); });
        checkAndClose(program, [&] { w->showTransformerWindow(); });
        checkAndClose(program, [&] { w->showAlarmEditor(0); });
        checkAndClose(program, [&] { w->showPyrxAlarmEditor(0); });
        checkAndClose(program, [&] { w->showRelayEditor(0); });
        checkAndClose(program, [&] { w->showRtxEditor(0); });
        // Each editor opened on one item, as another editor opens it: its list hidden.
        checkAndClose(program, [&] { w->showAlarmEditor(1); });
        checkAndClose(program, [&] { w->showPyrxAlarmEditor(1); });
        checkAndClose(program, [&] { w->showRelayEditor(1); });
        checkAndClose(program, [&] { w->showRtxEditor(1); });
        checkAndClose(program, [&] { w->showCalibrationTables(); });
        checkAndClose(program, [&] { w->showRtxCalibration(); });
        checkAndClose(program, [&] { w->mnuOpt[4]->trigger(); });
        checkAndClose(program, [&] { w->mnuAbout_Click(); });
        checkAndClose(program, [&] { w->mnuSearch_Click(0); });
        checkTerminal(w.get(), program);

        // The table calibrations: several channels, and one channel with its point shown.
        for (const bool pyrx : {false, true}) {
            for (const int channel : {0, 1}) {
                const QList<QWidget*> windows = opened(program, [&] {
                    pyrx ? w->showPyrxCalibration(channel) : w->showRtdCalibration(channel);
                });
                clsTableCal* wrapper = pyrx ? static_cast<clsTableCal*>(w->tblPyrxCal()) : w->tblRtdCal();
                ASSERT_NE(wrapper, nullptr);
                frmCalib* calib = wrapper->window();
                ASSERT_NE(calib, nullptr);
                calib->optMethod[0]->click();
                if (channel == 0) {
                    calib->cbChannel[pyrx ? 1 : 0]->click();
                }
                check(calib, program);
                calib->butDone->click();
                QApplication::processEvents();
                EXPECT_FALSE(windows.isEmpty());
            }
        }
    }
};

TEST_F(ConfiguratorSweep, Edition202)
{
    sweep(QStringLiteral("KRVCFG0202"), ConfiguratorEdition::edition202(), configuratorSettings(20202, 2, QStringLiteral("1.1")));
}

TEST_F(ConfiguratorSweep, Edition201)
{
    sweep(QStringLiteral("KRVCFG0201"), ConfiguratorEdition::edition201(), configuratorSettings(20201, 5, QStringLiteral("1.0")));
}


// The check of the controls' reach on small windows of known faults: a frame laid over a
// button's centre or a label over a box's caption is named, and so is a button its frame
// cuts in half; a control over a frame, or one scrolled out of a view's sight, is not.
TEST(ControlReach, CoveredControlsAreNamed)
{
    struct Case
    {
        const char* name;
        std::function<void(QWidget&)> build;
        QString expected;   // the end of the one problem line; empty: no problem
    };
    const Case cases[] = {
        {"frame made after the button, over it",
         [](QWidget& w) {
             (new QPushButton(QStringLiteral("OK"), &w))->setGeometry(100, 10, 80, 30);
             (new QGroupBox(QStringLiteral("Relay"), &w))->setGeometry(0, 0, 160, 60);
         },
         QStringLiteral("\"OK\" centre lies under <QGroupBox> (QGroupBox), which takes the mouse")},
        {"disabled button under a frame",
         [](QWidget& w) {
             auto* b = new QPushButton(QStringLiteral("OK"), &w);
             b->setGeometry(100, 10, 80, 30);
             b->setEnabled(false);
             (new QGroupBox(QStringLiteral("Relay"), &w))->setGeometry(0, 0, 160, 60);
         },
         QStringLiteral("\"OK\" centre lies under <QGroupBox> (QGroupBox), which takes the mouse")},
        {"label over a box's caption only",
         [](QWidget& w) {
             (new QCheckBox(QStringLiteral("Enable"), &w))->setGeometry(10, 10, 300, 24);
             (new QLabel(QStringLiteral(" "), &w))->setGeometry(10, 10, 90, 24);
         },
         QStringLiteral("\"Enable\" caption lies under <QLabel> (QLabel), which takes the mouse")},
        {"frame made before the button",
         [](QWidget& w) {
             (new QGroupBox(QStringLiteral("Relay"), &w))->setGeometry(0, 0, 160, 60);
             (new QPushButton(QStringLiteral("OK"), &w))->setGeometry(100, 10, 80, 30);
         },
         QString()},
        {"button cut in half by its frame",
         [](QWidget& w) {
             auto* frame = new QGroupBox(QStringLiteral("Relay"), &w);
             frame->setGeometry(0, 0, 160, 60);
             (new QPushButton(QStringLiteral("OK"), frame))->setGeometry(130, 20, 80, 30);
         },
         QStringLiteral("\"OK\" centre is cut off by the frame it stands in")},
        {"button scrolled out of sight",
         [](QWidget& w) {
             auto* area = new QScrollArea(&w);
             area->setGeometry(0, 0, 200, 100);
             auto* inside = new QWidget;
             inside->resize(180, 400);
             (new QPushButton(QStringLiteral("OK"), inside))->setGeometry(10, 300, 80, 30);
             area->setWidget(inside);
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.resize(400, 200);
        c.build(w);
        QStringList reach;
        for (const QString& line : textFitProblems(&w, QStringLiteral("test")))
            if (line.contains(QLatin1String("mouse")) || line.contains(QLatin1String("cut off")))
                reach << line;
        if (c.expected.isEmpty())
            EXPECT_TRUE(reach.isEmpty()) << qPrintable(reach.join(QLatin1Char('\n')));
        else
            EXPECT_TRUE(reach.size() == 1 && reach[0].endsWith(c.expected)) << qPrintable(reach.join(QLatin1Char('\n')));
    }
}

// The check of a window on its screen (1920 x 1080 in this run): a window that cannot be made
// as small as the screen, and a control beyond the screen's edge, are named; a control
// scrolled out of a view's sight, in a window that fits, is not.
TEST(ControlReach, WindowsLargerThanTheScreenAreNamed)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case
    {
        const char* name;
        std::function<void(QWidget&)> build;
        QStringList expected;   // the problem lines' ends
    };
    const Case cases[] = {
        {"fixed window wider than the screen, its button beyond the edge",
         [&](QWidget& w) {
             w.setFixedSize(screen.width() + 100, 200);
             (new QPushButton(QStringLiteral("Exit"), &w))->setGeometry(screen.width() + 10, 10, 80, 30);
         },
         {QStringLiteral("minimum size %1 x 200 does not fit on a %2 x %3 screen").arg(screen.width() + 100).arg(screen.width()).arg(screen.height()),
          QStringLiteral("off the window of %1 x 200 on a %2 x %3 screen").arg(screen.width() + 100).arg(screen.width()).arg(screen.height())}},
        {"window that fits, its button scrolled out of sight",
         [](QWidget& w) {
             w.resize(400, 200);
             auto* area = new QScrollArea(&w);
             area->setGeometry(0, 0, 400, 200);
             auto* page = new QWidget;
             page->resize(3000, 180);
             (new QPushButton(QStringLiteral("Exit"), page))->setGeometry(2900, 10, 80, 30);
             area->setWidget(page);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        c.build(w);
        w.move(0, 0);
        const QStringList problems = screenFitProblems(&w, QStringLiteral("test"));
        ASSERT_EQ(problems.size(), c.expected.size()) << qPrintable(problems.join(QLatin1Char('\n')));
        for (int i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(problems[i].endsWith(c.expected[i])) << qPrintable(problems[i]);
    }
}

// The checks of a window as it opens, at its minimum size and under the keyboard: a part
// scrolled out of sight in a window the screen has room to enlarge, a window past the
// screen's edge, a button its minimum size cuts off, and a grid that keeps the focus (its
// buttons out of Tab's reach) are named; their sound forms are not.
TEST(ControlReach, WindowsThatOpenCutOrTrapTheKeyboardAreNamed)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* name;
        std::function<void(QWidget&)> build;
        std::function<QStringList(QWidget*)> check;
        QStringList expected;   // the problem lines' ends
    };
    const auto scrolling = [](QWidget& w, const QSize& window) {
        auto* layout = new QVBoxLayout(&w);
        auto* view = new QScrollArea(&w);
        auto* page = new QWidget;
        page->setMinimumSize(600, 400);
        view->setWidget(page);
        view->setWidgetResizable(true);
        layout->addWidget(view);
        w.resize(window);
    };
    const auto opening = [](QWidget* w) { return openingProblems(w, QStringLiteral("test")); };
    const auto atMinimum = [](QWidget* w) { return minimumSizeProblems(w, QStringLiteral("test")); };
    const auto keyboard = [](QWidget* w) { return keyboardProblems(w, QStringLiteral("test")); };
    const auto grid = [](QWidget& w, bool tabKeyNavigation) {
        auto* table = new QTableWidget(3, 3, &w);
        table->setGeometry(10, 10, 200, 120);
        table->setTabKeyNavigation(tabKeyNavigation);
        (new QPushButton(QStringLiteral("Start"), &w))->setGeometry(220, 10, 80, 30);
        w.resize(320, 150);
    };
    const Case cases[] = {
        {"content scrolled although the screen has room", [&](QWidget& w) { scrolling(w, QSize(300, 200)); }, opening,
         {QStringLiteral("where the screen has room for more on a %1 x %2 screen").arg(area.width()).arg(area.height())}},
        {"content whole", [&](QWidget& w) { scrolling(w, QSize(700, 500)); }, opening, {}},
        {"window past the screen's right edge",
         [&](QWidget& w) {
             w.resize(300, 200);
             w.move(area.right() - 100, area.top() + 50);
         },
         opening,
         {QStringLiteral("past the edge of the screen's area on a %1 x %2 screen").arg(area.width()).arg(area.height())}},
        {"button beyond the minimum size",
         [](QWidget& w) {
             w.setMinimumSize(200, 100);
             w.resize(400, 100);
             (new QPushButton(QStringLiteral("Exit"), &w))->setGeometry(300, 10, 80, 30);
         },
         atMinimum, {QStringLiteral("centre lies off the window at the window's minimum size of 200 x 100")}},
        {"button in a scrolling part at the minimum size",
         [&](QWidget& w) {
             scrolling(w, QSize(700, 500));
             auto* page = w.findChild<QScrollArea*>()->widget();
             (new QPushButton(QStringLiteral("Exit"), page))->setGeometry(500, 300, 80, 30);
             w.setMinimumSize(200, 100);
         },
         atMinimum, {}},
        {"grid that moves between its cells on Tab", [&](QWidget& w) { grid(w, true); }, keyboard,
         {QStringLiteral("keeps the focus when Tab is pressed"), QStringLiteral("keeps the focus when Shift+Tab is pressed"),
          QStringLiteral("keeps the focus when Ctrl+Tab is pressed"), QStringLiteral("is not reached by Tab from <QTableWidget>")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.move(area.topLeft());
        c.build(w);
        w.show();
        const QStringList problems = c.check(&w);
        ASSERT_EQ(problems.size(), c.expected.size()) << qPrintable(problems.join(QLatin1Char('\n')));
        for (int i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(problems[i].endsWith(c.expected[i])) << qPrintable(problems[i]);
    }
    // Tab, Shift+Tab and Ctrl+Tab leave a grid that does not move between its cells on Tab,
    // but for Ctrl+Tab, which moves nothing in a window without pages.
    QWidget w;
    grid(w, false);
    w.show();
    EXPECT_EQ(keyboardProblems(&w, QStringLiteral("test")),
              QStringList{QStringLiteral("test: <QTableWidget> (QTableWidget) \"\" keeps the focus when Ctrl+Tab is pressed")});
}
