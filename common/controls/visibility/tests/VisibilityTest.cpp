#include "common/controls/visibility/Blinker.h"
#include "common/controls/visibility/CellTextDelegate.h"
#include "common/controls/visibility/GridFit.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/controls/visibility/NumberCharacters.h"
#include "common/testsupport/PaintedCellTexts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QtMath>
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

// A grid refits its cells only when a changed text does not fit: a text said to fit must be
// one the full fit leaves the room of, and a one-word text the fit has made room for must be
// said to fit (or every change would refit the whole grid), the blanks before it included.
TEST(GridFit, ATextSaidToFitNeedsNoMoreRoomAndAFittedWordFits)
{
    const QStringList texts = {QStringLiteral("12.5"), QStringLiteral("-1234567.89"), QStringLiteral("WWWWWWWWWWWWWWWW"),
                               QStringLiteral("Hottest Winding"), QStringLiteral("   55.0"), QStringLiteral(" PGRAD"),
                               QStringLiteral("two\nlines"), QString()};
    const QList<QSize> rooms = {{8, 6}, {40, 12}, {300, 40}};
    for (const QSize& room : rooms) {
        for (const QString& text : texts) {
            SCOPED_TRACE(QStringLiteral("%1 in %2x%3").arg(text).arg(room.width()).arg(room.height()).toStdString());
            QTableWidget grid(2, 2);
            grid.setWordWrap(true);
            grid.horizontalHeader()->setMinimumSectionSize(0);
            grid.verticalHeader()->setMinimumSectionSize(0);
            for (int i = 0; i < 2; ++i) {
                grid.setColumnWidth(i, room.width());
                grid.setRowHeight(i, room.height());
            }
            grid.setItem(1, 1, new QTableWidgetItem(text));
            if (textFitsCell(&grid, 1, 1)) {
                EXPECT_LE(columnTextWidth(&grid, 1), grid.columnWidth(1));
                EXPECT_LE(rowTextHeight(&grid, 1), grid.rowHeight(1));
            }
            fitCellsToText(&grid);
            // One word, the blanks before it and all: it cannot wrap and must fit whole.
            if (!text.trimmed().contains(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' '))
                && !text.contains(QLatin1Char('\n')))
                EXPECT_TRUE(textFitsCell(&grid, 1, 1));
        }
    }
}

// A text measured once is measured again in any other font: the grid's own, or the cell's.
TEST(GridFit, ATextFitsByTheFontItIsShownIn)
{
    QTableWidget grid(1, 1);
    grid.horizontalHeader()->setMinimumSectionSize(0);
    grid.verticalHeader()->setMinimumSectionSize(0);
    auto* item = new QTableWidgetItem(QStringLiteral("-1234567.89"));
    grid.setItem(0, 0, item);
    const QFont base = grid.font();
    QFont larger = base;
    larger.setPointSizeF(base.pointSizeF() * 3);
    grid.setColumnWidth(0, columnTextWidth(&grid, 0));
    grid.setRowHeight(0, rowTextHeight(&grid, 0));
    EXPECT_TRUE(textFitsCell(&grid, 0, 0));
    grid.setFont(larger);
    EXPECT_FALSE(textFitsCell(&grid, 0, 0));
    grid.setFont(base);
    EXPECT_TRUE(textFitsCell(&grid, 0, 0));
    item->setFont(larger);
    EXPECT_FALSE(textFitsCell(&grid, 0, 0));
    item->setFont(base);
    EXPECT_TRUE(textFitsCell(&grid, 0, 0));
}

// The least room a text is said to fit is its shaped width and the same margins for every
// text: a number's width comes out to the pixel as the font shapes it, as a word's does.
TEST(GridFit, TheLeastRoomATextFitsIsItsShapedWidthAndTheSameMargins)
{
    const QStringList texts = {QStringLiteral("Hottest Winding"), QStringLiteral("0"), QStringLiteral("-1234567.89"),
                               QStringLiteral(" 55.0"), QStringLiteral("12:34:56"), QStringLiteral("+7,1"),
                               QStringLiteral("111"), QStringLiteral("98.6 %"), QStringLiteral("65.0 ") + QChar(0xB0) + 'C',
                               QStringLiteral("12/15/26 20:36:30"), QStringLiteral("301 A"), QStringLiteral("AVA 7")};
    int margins = -1;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QTableWidget grid(1, 1);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        grid.setItem(0, 0, new QTableWidgetItem(text));
        grid.setRowHeight(0, 100);
        const int shaped = qCeil(QFontMetricsF(grid.font(), &grid).horizontalAdvance(text));
        int least = shaped;
        for (grid.setColumnWidth(0, least); !textFitsCell(&grid, 0, 0) && least < shaped + 40;)
            grid.setColumnWidth(0, ++least);
        if (margins < 0)
            margins = least - shaped;
        EXPECT_EQ(least - shaped, margins);
    }
}

// A title the grid wraps onto more lines than one, in a column as narrow as its longest
// word: the fitted row shows every line whole, in a grid with and without its grid lines and
// whatever the cell drawer is.
TEST(GridFit, AWrappedTextShowsWholeInItsFittedRow)
{
    const QStringList texts = {QStringLiteral(" DIFFERENTIAL TEMP"), QStringLiteral(" HOTTEST WINDING"),
                               QStringLiteral(" HIGHEST CURRENT"), QStringLiteral("Winding 1 Current Alarm Setpoint")};
    for (const bool lines : {true, false}) {
        for (const bool cellDrawer : {true, false}) {
            QTableWidget grid(int(texts.size()) + 1, 2);
            grid.setWordWrap(true);
            grid.setShowGrid(lines);
            grid.horizontalHeader()->hide();
            grid.verticalHeader()->hide();
            grid.verticalHeader()->setMinimumSectionSize(0);
            if (cellDrawer)
                grid.setItemDelegate(new CellTextDelegate(&grid));
            grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("55.0")));
            for (int r = 0; r < texts.size(); ++r) {
                grid.setItem(r + 1, 0, new QTableWidgetItem(texts.at(r)));
                grid.setRowHeight(r + 1, 16);
            }
            grid.setColumnWidth(0, 10);
            fitCellsToText(&grid);
            grid.resize(600, 400);
            grid.show();
            PaintedCellTexts painted(&grid);
            painted.paint();
            for (int r = 0; r < texts.size(); ++r) {
                SCOPED_TRACE(QStringLiteral("%1, grid lines %2, cell drawer %3").arg(texts.at(r)).arg(lines).arg(cellDrawer)
                                 .toStdString());
                const PaintedCellTexts::Cell cell = painted.cell(r + 1, 0);
                EXPECT_EQ(cell.joined().toStdString(), texts.at(r).simplified().toStdString());
                EXPECT_GT(cell.lines(), 1);
                EXPECT_TRUE(cell.runsInside()) << "room " << cell.rect.height() << " high";
            }
        }
    }
}

// Every pair of a value's characters, in fonts with and without kerning: a pair is taken as its
// two characters' widths exactly when the font shapes it so, as measured on its own.
TEST(NumberCharacters, APairIsPlainExactlyWhenTheFontShapesItAsItsTwoCharacters)
{
    QWidget device;
    QList<QFont> fonts = {device.font()};
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
        for (const int points : {8, 11, 20}) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(points);
            fonts << font;
        }
    int kernedPairs = 0;
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        const NumberCharacters characters(font, &device);
        const QFontMetricsF metrics(font, &device);
        for (const QChar first : NumberCharacters::kCharacters)
            for (const QChar second : NumberCharacters::kCharacters) {
                const QString pair = QString(first) + second;
                SCOPED_TRACE(pair.toStdString());
                const qreal apart = metrics.horizontalAdvance(QString(first)) + metrics.horizontalAdvance(QString(second));
                const bool plain = metrics.horizontalAdvance(pair) == apart;
                kernedPairs += plain ? 0 : 1;
                EXPECT_EQ(characters.width(pair), plain ? apart : -1);
            }
    }
    // The fonts kern some of these pairs ("AV", "7."), so both answers are looked at.
    EXPECT_GT(kernedPairs, 0);

    // A character that is none of them, whatever its code's low byte, leaves the width unknown.
    const NumberCharacters characters(device.font(), &device);
    for (const char16_t other : {u'B', u'e', u'\u2212', u'\u01B0', u'\u0130', u'\u0100'}) {
        SCOPED_TRACE(int(other));
        EXPECT_EQ(NumberCharacters::indexOf(QChar(other)), -1);
        EXPECT_EQ(characters.width(QStringLiteral("12") + QChar(other)), -1);
    }
    for (qsizetype i = 0; i < NumberCharacters::kCount; ++i)
        EXPECT_EQ(NumberCharacters::indexOf(NumberCharacters::kCharacters.at(i)), i);
}

// A grid whose cells are drawn by the quick delegate looks, pixel for pixel, as it does drawn
// by the style's own: plain cells in every alignment, font and colour, and the cells the
// delegate leaves to the style (cut short, wrapped, broken, selected, focused, in a grid
// that is disabled or in a window that is not active).
TEST(CellTextDelegate, AGridLooksAsTheStyleDrawsIt)
{
    const QStringList texts = {QStringLiteral("54.7"),
                               QStringLiteral("N/A"),
                               QStringLiteral("   55.0"),
                               QStringLiteral("Hottest Winding Temperature Alarm"),
                               QStringLiteral("two\nlines"),
                               QString(),
                               QStringLiteral("12/15/26 20:36:30"),
                               QStringLiteral("WINDING 1 LOL "),
                               QStringLiteral("65.0 ") + QChar(0xB0) + 'C'};
    const QList<Qt::Alignment> alignments = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                             Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
                                             Qt::AlignRight | Qt::AlignBottom, Qt::AlignHCenter | Qt::AlignBottom};
    const auto build = [&](QTableWidget& grid, bool wrap, int rowHeight) {
        grid.setRowCount(int(texts.size()));
        grid.setColumnCount(int(alignments.size()) + 2);
        grid.setWordWrap(wrap);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        grid.verticalHeader()->setMinimumSectionSize(0);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        for (int r = 0; r < grid.rowCount(); ++r) {
            grid.setRowHeight(r, rowHeight + 3 * (r % 3));
            for (int c = 0; c < grid.columnCount(); ++c) {
                auto* item = new QTableWidgetItem(texts.at(r));
                item->setTextAlignment(alignments.value(c % alignments.size()));
                if (c == int(alignments.size())) {
                    QFont font = grid.font();
                    font.setBold(true);
                    font.setPointSizeF(font.pointSizeF() * 1.3);
                    item->setFont(font);
                    item->setForeground(QColor(200, 20, 20));
                }
                if (c == int(alignments.size()) + 1)
                    item->setBackground(r % 2 ? grid.palette().button() : QBrush(QColor(255, 128, 128)));
                grid.setItem(r, c, item);
            }
        }
        for (int c = 0; c < grid.columnCount(); ++c)
            grid.setColumnWidth(c, 60 + 25 * (c % 4));
        grid.resize(900, 400);
    };
    const auto grab = [](QTableWidget& grid) {
        grid.viewport()->update();
        return grid.viewport()->grab().toImage();
    };
    for (const bool wrap : {false, true}) {
        for (const int rowHeight : {8, 20, 44}) {
            SCOPED_TRACE(QStringLiteral("wrap %1, rows %2 high").arg(wrap).arg(rowHeight).toStdString());
            QWidget window;
            auto* grid = new QTableWidget(&window);
            build(*grid, wrap, rowHeight);
            window.resize(grid->size());
            window.show();
            grid->setCurrentCell(1, 1);
            grid->setFocus();
            QApplication::setActiveWindow(&window);
            QCoreApplication::processEvents();

            QAbstractItemDelegate* styles = grid->itemDelegate();
            const QImage theStyles = grab(*grid);
            grid->setItemDelegate(new CellTextDelegate(grid));
            EXPECT_EQ(grab(*grid), theStyles);
            grid->setEnabled(false);
            const QImage disabled = grab(*grid);
            grid->setItemDelegate(styles);
            EXPECT_EQ(grab(*grid), disabled);
            grid->setEnabled(true);
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QCoreApplication::processEvents();
            const QImage inactive = grab(*grid);
            grid->setItemDelegate(new CellTextDelegate(grid));
            EXPECT_EQ(grab(*grid), inactive);
        }
    }
}

// Texts set in a batch show once the batch ends, in one repaint of the cells whose text
// changed; a text set again unchanged repaints nothing.
TEST(GridTextBatch, TheChangedCellsAreRepaintedOnceWhenTheBatchEnds)
{
    struct PaintWatch : QObject
    {
        QList<QRegion> regions;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                regions << static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    };
    QTableWidget grid(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    grid.resize(500, 300);
    grid.show();
    QCoreApplication::processEvents();
    PaintWatch watch;
    grid.viewport()->installEventFilter(&watch);
    const auto cellRect = [&](int r, int c) { return grid.visualRect(grid.model()->index(r, c)); };
    {
        GridTextBatch batch(&grid);
        EXPECT_TRUE(batch.setText(grid.item(0, 1), 0, 1, QStringLiteral("54.7")));
        EXPECT_TRUE(batch.setText(grid.item(3, 2), 3, 2, QStringLiteral("N/A")));
        EXPECT_FALSE(batch.setText(grid.item(2, 2), 2, 2, QStringLiteral("2.2")));
        batch.setBackground(grid.item(1, 3), 1, 3, QBrush(QColor(255, 128, 128)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(watch.regions.isEmpty()) << "nothing is repainted before the batch ends";
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(watch.regions.size(), 1);
    const QRegion painted = watch.regions.first();
    for (const QRect& changed : {cellRect(0, 1), cellRect(3, 2), cellRect(1, 3)})
        EXPECT_TRUE(painted.contains(changed));
    EXPECT_FALSE(painted.intersects(cellRect(2, 2)));
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("54.7"));
    EXPECT_EQ(grid.item(3, 2)->text(), QStringLiteral("N/A"));

    watch.regions.clear();
    {
        GridTextBatch batch(&grid);
        EXPECT_FALSE(batch.setText(grid.item(0, 1), 0, 1, QStringLiteral("54.7")));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.regions.isEmpty());
}
