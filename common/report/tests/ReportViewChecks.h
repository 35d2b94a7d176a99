#pragma once
// Checks that a report box lets the user reach every line of its report: the scroll bars'
// ranges cover the laid-out document, Page Down and Ctrl+End reach the last line, Ctrl+Home
// the first. Shared by the report's own tests and the configurator's.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace reportview {

// The block's rectangle in viewport coordinates.
inline QRectF shownRect(QTextEdit& box, const QTextBlock& block)
{
    const QRectF r = box.document()->documentLayout()->blockBoundingRect(block);
    return r.translated(-box.horizontalScrollBar()->value(), -box.verticalScrollBar()->value());
}

inline bool blockFullyShown(QTextEdit& box, const QTextBlock& block)
{
    const QRectF r = shownRect(box, block);
    const QRectF viewport(box.viewport()->rect());
    return !r.isEmpty() && r.top() >= viewport.top() - 0.5 && r.bottom() <= viewport.bottom() + 0.5;
}

inline QTextBlock lastBlockStartingWith(QTextEdit& box, const QString& head)
{
    for (QTextBlock b = box.document()->lastBlock(); b.isValid(); b = b.previous())
        if (b.text().startsWith(head))
            return b;
    return {};
}

// What the view offers before anything asks the layout for more: the scroll ranges must
// already cover the document as a complete layout gives it.
inline void expectWholeDocumentReachable(QTextEdit& box)
{
    // Events the view has queued (its own deferred updates) run as they would before the
    // user's next key.
    QCoreApplication::processEvents();
    const QScrollBar* v = box.verticalScrollBar();
    const QScrollBar* h = box.horizontalScrollBar();
    const qreal offeredHeight = v->maximum() + box.viewport()->height();
    const qreal offeredWidth = h->maximum() + box.viewport()->width();

    // Asking for the last block's place lays the whole document out.
    QAbstractTextDocumentLayout* layout = box.document()->documentLayout();
    const qreal lastBottom = layout->blockBoundingRect(box.document()->lastBlock()).bottom();
    EXPECT_GT(lastBottom, box.viewport()->height()) << "the report should be taller than the view";
    EXPECT_GE(offeredHeight + 0.5, lastBottom) << "the vertical scroll range stops short of the last line";
    EXPECT_GE(offeredHeight + 0.5, layout->documentSize().height());
    // Every line has its place: a line left without layout takes no room and cannot be shown.
    qreal widest = 0;
    int unlaid = 0;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        unlaid += r.height() > 0 ? 0 : 1;
        widest = qMax(widest, r.right());
    }
    EXPECT_EQ(unlaid, 0) << "lines without layout";
    EXPECT_GT(widest, box.viewport()->width()) << "the report should be wider than the view";
    EXPECT_GE(offeredWidth + 0.5, widest) << "the horizontal scroll range stops short of the widest line";
}

// Ctrl+End shows the last "CFG = " line (the report's last line), Ctrl+Home the first line;
// Page Down alone also reaches the end.
inline void expectEndAndHomeKeys(QTextEdit& box)
{
    const QTextBlock lastCfg = lastBlockStartingWith(box, QStringLiteral("CFG = "));
    ASSERT_TRUE(lastCfg.isValid());
    EXPECT_EQ(lastCfg, box.document()->lastBlock());

    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box.textCursor().block(), lastCfg);
    EXPECT_TRUE(blockFullyShown(box, lastCfg)) << "Ctrl+End does not show the last CFG line";
    EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center()));

    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_EQ(box.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(blockFullyShown(box, box.document()->firstBlock()));

    // Page Down until nothing moves any more: the view then stands at its end.
    int lastValue = -1;
    for (int guard = 0; guard < 1000 && box.verticalScrollBar()->value() != lastValue; ++guard) {
        lastValue = box.verticalScrollBar()->value();
        QTest::keyClick(&box, Qt::Key_PageDown);
        QTest::keyClick(&box, Qt::Key_PageDown);
    }
    EXPECT_TRUE(blockFullyShown(box, box.document()->lastBlock())) << "Page Down does not reach the last line";

    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
}

} // namespace reportview
