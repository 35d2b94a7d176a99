// The monitor's window on a field laptop's screen of 1024 x 768 (the test entry that runs
// this file gives the process such a screen): against units whose grids hold the most rows,
// both editions open within the screen, shrink to their design size of 840 x 600, and keep
// every control of the controls frame on screen and under the mouse at its centre. The
// RELAY TEST tab draws its heading and options as the tab and keeps "(mm:ss)" over the
// interval lists.
#include "monitor/tests/MonTestSupport.h"

#include "common/controls/entry/ReadoutBox.h"
#include "common/controls/entry/ctrVar.h"
#include "common/services/PumpWait.h"
#include "monitor/Test_Rly.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <cstdlib>

using namespace mon;

namespace {

const QSize kDesignSize(840, 600);
const QSize kLaptopScreen(1024, 768);

struct UnitCase
{
    const char* name;
    bool older;          // edition 2.01
    SimIdentity identity;
    QString settings;    // with %1 for the TCP port
    QList<int> sourcesOn;
};

SimIdentity identity(int firmware, int revision, int model, bool module)
{
    SimIdentity id;
    id.firmware = firmware;
    id.revision = revision;
    id.model = model;
    id.aux = module;
    return id;
}

// The W record as the unit has it, with these sources enabled as well.
QString withSourcesEnabled(const QString& w, const QList<int>& sources)
{
    QStringList fields = w.split(QLatin1Char(','));
    for (int s : sources)
        if (3 + s < fields.size())
            fields[3 + s] = QStringLiteral("1");
    return fields.join(QLatin1Char(','));
}

const QList<UnitCase>& units()
{
    static const QList<UnitCase> list{
        {"KRVMON0202, KP with the module, every winding source", false, identity(20202, 2, 4, true),
         QStringLiteral("ESTD, 4,1,KP with PYRX, 20202, 2,1.1,00, 0,115200,N,8,1,127.0.0.1,%1,"), {2, 3, 4, 6, 7, 8}},
        {"KRVMON0202, KP/NVB (differential rows)", false, identity(20202, 2, 8, false),
         QStringLiteral("ESTD, 8,0,KP/NVB, 20202, 2,1.1,00, 0,115200,N,8,1,127.0.0.1,%1,"), {}},
        {"KRVMON0201, KP with the module on 20201", true, identity(20201, 5, 4, true),
         QStringLiteral("ESTD, 4,1,KP with PYRX, 20201, 5,1.0,00, 0,115200,N,8,1,127.0.0.1,%1,"), {}},
        {"KRVMON0201, KP on 8211", true, identity(8211, 2, 4, false),
         QStringLiteral("ESTD, 4,0,KP, 8211, 2,0.9,00, 0,115200,N,8,1,127.0.0.1,%1,"), {}},
    };
    return list;
}

class MonitorWindowFitTest : public MonTest, public testing::WithParamInterface<int>
{
protected:
    frmMon& startCase(const UnitCase& unit)
    {
        useProfile(unit.older ? MonitorProfile::edition201() : MonitorProfile::standard());
        startSim(unit.identity);
        if (!unit.sourcesOn.isEmpty())
            EXPECT_TRUE(sim.unit().setRecord(withSourcesEnabled(sim.unit().record(QLatin1Char('W')), unit.sourcesOn)));
        frmMon& w = startWindow(unit.settings.arg(sim.tcpPort()));
        EXPECT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
        EXPECT_TRUE(waitForPolls(1));
        EXPECT_TRUE(idle(w));
        return w;
    }
};

// The controls a user needs on any screen: the data rate, Pause, Update, Exit and the elapsed
// time; WTA Speed and the graph rate where they are shown.
QList<QWidget*> controlsFrame(frmMon& w)
{
    QList<QWidget*> controls{w.vcRefresh[0], w.butPause, w.butUpdate, w.butExit, w.txtTime};
    for (QWidget* shownAtTimes : {static_cast<QWidget*>(w.butWta), static_cast<QWidget*>(w.vcRefresh[1])})
        if (shownAtTimes->isVisibleTo(&w))
            controls << shownAtTimes;
    return controls;
}

QString nameOf(const QWidget* control)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(control); b && !b->text().isEmpty())
        return b->text();
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : control->objectName();
}

// A control that stands in a scrolling page is scrolled to, as a user would; then its centre
// lies on the screen and the window gives the mouse there to the control.
void expectReachable(frmMon& w, QWidget* control, const QRect& screen)
{
    SCOPED_TRACE(qPrintable(nameOf(control)));
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (auto* view = qobject_cast<QScrollArea*>(p))
            view->ensureWidgetVisible(control, 0, 0);
    pumpWait(20);
    ASSERT_TRUE(control->isVisible());
    const QPoint centre = control->rect().center();
    EXPECT_TRUE(screen.contains(control->mapToGlobal(centre)))
        << "centre at " << control->mapToGlobal(centre).x() << "," << control->mapToGlobal(centre).y();
    QWidget* under = w.childAt(control->mapTo(&w, centre));
    EXPECT_TRUE(under == control || control->isAncestorOf(under))
        << "under its centre: " << (under ? qPrintable(nameOf(under)) : "nothing");
}

} // namespace

TEST_P(MonitorWindowFitTest, OpensOnTheScreenShrinksToItsDesignAndKeepsItsControlsReachable)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (screen.size() != kLaptopScreen)
        GTEST_SKIP() << "runs on a screen of 1024 x 768";
    const UnitCase& unit = units().at(GetParam());
    SCOPED_TRACE(unit.name);
    frmMon& w = startCase(unit);
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(pumpWait(5000, [&] { return w.isVisible(); }));
    // Opened, and grown to show its grids, within the screen.
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << w.frameGeometry().width() << " x " << w.frameGeometry().height() << " at " << w.x() << "," << w.y();

    w.mnuOpt[0]->trigger();   // graphs and their rate shown: the most the window holds
    ASSERT_TRUE(w.mnuOpt[0]->isChecked());
    EXPECT_TRUE(w.vcRefresh[1]->isVisibleTo(&w));
    EXPECT_TRUE(unit.older || w.butWta->isVisibleTo(&w)) << "WTA Speed beside Pause";
    const QSize least = w.minimumSize().expandedTo(w.minimumSizeHint());
    EXPECT_LE(least.width(), kDesignSize.width());
    EXPECT_LE(least.height(), kDesignSize.height());

    for (const QSize& size : {kDesignSize, kLaptopScreen}) {
        SCOPED_TRACE(QStringLiteral("window %1 x %2").arg(size.width()).arg(size.height()).toStdString());
        w.move(screen.topLeft());
        w.resize(size);
        pumpWait(50);
        EXPECT_EQ(w.size(), size);
        for (int tab : {0, 3}) {
            w.tabMon->setCurrentIndex(tab);
            pumpWait(20);
            for (QWidget* control : controlsFrame(w))
                expectReachable(w, control, screen);
        }
        // The relay test rows reached by scrolling the tab; their Stop buttons and options too.
        for (Test_Rly* row : w.ctrTestRelay) {
            if (!row->isVisibleTo(w.tabMon))
                continue;
            for (QWidget* control : {static_cast<QWidget*>(row->But_Start), static_cast<QWidget*>(row->But_Stop),
                                     static_cast<QWidget*>(row->Opt_Coil[0]), static_cast<QWidget*>(row->Opt_Coil[1])})
                expectReachable(w, control, screen);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, MonitorWindowFitTest, testing::Range(0, 4));

class RelayHeadingTest : public MonTest, public testing::WithParamInterface<bool>
{
};

// The heading and the rows' options lie on the tab's own background, and the heading's
// "(mm:ss)" stands over the interval lists it describes, under "Test Interval", clear of every
// other word and of every Stop and Cycle button.
TEST_P(RelayHeadingTest, HeadingAndOptionsDrawAsTheTab)
{
    const bool older = GetParam();
    useProfile(older ? MonitorProfile::edition201() : MonitorProfile::standard());
    startSim(older ? identity(20201, 5, 4, false) : SimIdentity());
    frmMon& w = startWindow(older ? tcpSettings201(sim.tcpPort(), QStringLiteral("E"))
                                  : tcpSettings(sim.tcpPort(), QStringLiteral("E")));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    ASSERT_TRUE(idle(w));
    w.resize(kLaptopScreen);
    w.tabMon->setCurrentIndex(3);
    pumpWait(50);

    const QStringList words = w.Lbl_Relay->words();
    ASSERT_EQ(words.size(), 4);
    const auto inTab = [&](int word) { return w.Lbl_Relay->wordRect(word).translated(w.Lbl_Relay->pos()); };
    const QRect units = inTab(3);
    const QRect interval = inTab(0);
    EXPECT_GE(units.top(), interval.bottom()) << "\"(mm:ss)\" under \"Test Interval\"";
    EXPECT_LT(std::abs(units.center().x() - interval.center().x()), interval.width() / 2);
    for (int other : {0, 1, 2})
        EXPECT_FALSE(units.intersects(inTab(other))) << qPrintable(words.at(other));
    EXPECT_LE(units.bottom(), w.grdRelay->y()) << "the heading stands over the grid";
    int rows = 0;
    for (Test_Rly* row : w.ctrTestRelay) {
        if (row->isHidden())
            continue;
        ++rows;
        ASSERT_TRUE(row->But_Cycle->isVisible()) << "engineering level";
        const QRect list = row->Lst_Time->geometry().translated(row->pos());
        EXPECT_TRUE(units.left() >= list.left() && units.right() <= list.right())
            << "\"(mm:ss)\" from " << units.left() << " to " << units.right() << ", the interval list from "
            << list.left() << " to " << list.right();
        for (const QPushButton* button : {row->But_Stop, row->But_Cycle}) {
            const QRect b = button->geometry().translated(row->pos());
            EXPECT_TRUE(units.right() < b.left() || units.left() > b.right())
                << "\"(mm:ss)\" from " << units.left() << " to " << units.right() << " over " << qPrintable(button->text())
                << " from " << b.left() << " to " << b.right();
        }
    }
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(w.Lbl_Relay->isVisible());

    // What the user sees: the heading's blank corner and each option's blank corner have the
    // colour of the tab just beside them.
    const QImage shot = w.grab().toImage();
    auto colourAt = [&](const QWidget* widget, QPoint at) { return QColor(shot.pixel(widget->mapTo(&w, at))).name(); };
    EXPECT_EQ(colourAt(w.Lbl_Relay, QPoint(1, 1)), colourAt(w.Lbl_Relay, QPoint(-2, 1))) << "the heading stands out";
    for (Test_Rly* row : w.ctrTestRelay) {
        if (row->isHidden())
            continue;
        for (QRadioButton* option : row->Opt_Coil)
            EXPECT_EQ(colourAt(option, QPoint(option->width() - 2, 1)), colourAt(option, QPoint(option->width() + 1, 1)))
                << "an option's square stands out";
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, RelayHeadingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Edition201" : "Standard"; });
