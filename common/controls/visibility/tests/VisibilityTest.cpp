#include "common/controls/visibility/Blinker.h"
#include "common/controls/visibility/KeepPlace.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Three lists side by side with a button between two of them, and a status line under them
// that takes its height from its text: the shape of a window whose controls come and go.
struct Window
{
    Window()
    {
        auto* grid = new QGridLayout;
        for (int i = 0; i < 3; ++i)
            lists[i] = new QListWidget(&top);
        side = new QLabel(QStringLiteral("side button"), &top);
        grid->addWidget(lists[0], 0, 0);
        grid->addWidget(lists[1], 0, 1);
        grid->addWidget(side, 0, 2);
        grid->addWidget(lists[2], 0, 3);
        status = new QLabel(QStringLiteral("No unit detected on any port."), &top);
        status->setWordWrap(true);
        auto* column = new QVBoxLayout(&top);
        column->addLayout(grid, 1);
        column->addWidget(status);
        top.resize(600, 400);
        top.show();
        settle();
    }
    void settle() { top.layout()->activate(); }
    QList<QRect> listPlaces() const
    {
        return {lists[0]->geometry(), lists[1]->geometry(), lists[2]->geometry()};
    }

    QWidget top;
    QListWidget* lists[3]{};
    QLabel* side = nullptr;
    QLabel* status = nullptr;
};

TEST(KeepPlaceWhenHidden, HidingAControlMovesNothingElseOnlyWhenItKeepsItsPlace)
{
    for (const bool keep : {false, true}) {
        Window w;
        if (keep)
            keepPlaceWhenHidden({w.side, w.status});
        const QList<QRect> before = w.listPlaces();
        const QRect statusPlace = w.status->geometry();

        w.side->hide();
        w.status->hide();
        w.settle();
        // Without the kept place the lists take the freed room: the fault this guards against.
        EXPECT_EQ(w.listPlaces() == before, keep) << "keep " << keep;

        w.side->show();
        w.status->show();
        w.settle();
        EXPECT_EQ(w.listPlaces(), before) << "keep " << keep;
        EXPECT_EQ(w.status->geometry(), statusPlace) << "keep " << keep;
    }
}

TEST(Blinker, HidesAndShowsItsControlsInTheirPlaces)
{
    Window w;
    Blinker blink(20, {w.status});
    blink.addControl(w.side);
    EXPECT_TRUE(w.status->sizePolicy().retainSizeWhenHidden());
    EXPECT_TRUE(w.side->sizePolicy().retainSizeWhenHidden());
    const QList<QRect> places = w.listPlaces();
    QSignalSpy toggled(&blink, &Blinker::toggled);

    blink.start();
    EXPECT_TRUE(blink.isActive());
    EXPECT_TRUE(w.status->isVisible());
    // The timer blinks both controls together, and the lists stay where they were.
    ASSERT_TRUE(toggled.wait(30000));
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(w.status->isVisible());
    EXPECT_FALSE(w.side->isVisible());
    w.settle();
    EXPECT_EQ(w.listPlaces(), places);
    ASSERT_TRUE(toggled.wait(30000));
    EXPECT_TRUE(w.status->isVisible());
    EXPECT_TRUE(w.side->isVisible());

    // Stopping leaves them shown, or hidden when asked.
    blink.toggle();
    blink.stop();
    EXPECT_FALSE(blink.isActive());
    EXPECT_TRUE(w.status->isVisible() && w.side->isVisible());
    blink.start();
    blink.stop(false);
    EXPECT_FALSE(w.status->isVisible() || w.side->isVisible());

    // A control deleted meanwhile is skipped.
    delete w.side;
    w.side = nullptr;
    blink.toggle();
    EXPECT_TRUE(w.status->isVisible());
}

} // namespace
