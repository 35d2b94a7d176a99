#pragma once
// What an item view really paints into its cells: the texts its delegate draws, with where
// each line stands, caught while the view paints itself as it does on the screen. A test
// reads from it whether a cell's text shows whole (every word drawn, no line cut short or
// reaching past the cell) in the room the view gives the cell, not in a room the test works
// out for itself.
#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTextItem>

class PaintedCellTexts
{
public:
    // One run of text the cell's delegate drew: its characters and its box on the view's
    // viewport (the run's advance wide, its ascent and descent high).
    struct Run
    {
        QString text;
        QRectF box;
    };
    struct Cell
    {
        QRect rect;          // the room the view gave the cell when it painted it
        QList<Run> runs;     // in the order drawn
        // The runs' texts joined by one blank, with blanks at the ends and runs of blanks as one.
        QString joined() const
        {
            QStringList parts;
            for (const Run& r : runs)
                parts << r.text;
            return parts.join(QLatin1Char(' ')).simplified();
        }
        // The number of separate lines the runs stand on.
        int lines() const
        {
            QList<qreal> tops;
            for (const Run& r : runs)
                if (!tops.contains(r.box.top()))
                    tops << r.box.top();
            return int(tops.size());
        }
        // Every run lies inside the cell's room (half a pixel of rounding allowed).
        bool runsInside() const
        {
            const QRectF room = QRectF(rect).adjusted(-0.5, -0.5, 0.5, 0.5);
            for (const Run& r : runs)
                if (!room.contains(r.box))
                    return false;
            return true;
        }
    };

    // Watches the view: its delegate is wrapped until this goes.
    explicit PaintedCellTexts(QAbstractItemView* view)
        : m_view(view), m_original(view->itemDelegate()), m_wrapper(this, m_original)
    {
        view->setItemDelegate(&m_wrapper);
    }
    ~PaintedCellTexts()
    {
        if (m_view)
            m_view->setItemDelegate(m_original);
    }
    PaintedCellTexts(const PaintedCellTexts&) = delete;
    PaintedCellTexts& operator=(const PaintedCellTexts&) = delete;

    // Paints the whole view as the screen would show it and returns what went into each cell.
    void paint()
    {
        m_cells.clear();
        m_view->viewport()->update();
        m_view->grab();
    }
    // The cell as last painted; a cell the view did not paint has no room and no runs.
    Cell cell(int row, int column) const
    {
        return m_cells.value(QPersistentModelIndex(m_view->model()->index(row, column)));
    }

private:
    // A device that draws nothing and keeps the text runs drawn on it.
    class RecordingEngine : public QPaintEngine
    {
    public:
        RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF at = painter()->transform().map(p);
            runs << Run{item.text(), QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent())};
        }
        Type type() const override { return QPaintEngine::User; }

        QList<Run> runs;
    };
    class RecordingDevice : public QPaintDevice
    {
    public:
        explicit RecordingDevice(const QPaintDevice* like) : m_like(like) {}
        QPaintEngine* paintEngine() const override { return &engine; }
        mutable RecordingEngine engine;

    protected:
        // The metrics of the device the view paints on, so fonts measure as they do there.
        int metric(PaintDeviceMetric m) const override
        {
            switch (m) {
            case PdmWidth: return m_like->width();
            case PdmHeight: return m_like->height();
            case PdmWidthMM: return m_like->widthMM();
            case PdmHeightMM: return m_like->heightMM();
            case PdmNumColors: return m_like->colorCount();
            case PdmDepth: return m_like->depth();
            case PdmDpiX: return m_like->logicalDpiX();
            case PdmDpiY: return m_like->logicalDpiY();
            case PdmPhysicalDpiX: return m_like->physicalDpiX();
            case PdmPhysicalDpiY: return m_like->physicalDpiY();
            case PdmDevicePixelRatio: return qRound(m_like->devicePixelRatio());
            case PdmDevicePixelRatioScaled: return qRound(m_like->devicePixelRatioF() * devicePixelRatioFScale());
            }
            return 0;
        }

    private:
        const QPaintDevice* m_like;
    };
    // Paints each cell as the view asks, then once more onto the recording device with the
    // very same option, so the texts and their places are those of the real drawing.
    class Wrapper : public QStyledItemDelegate
    {
    public:
        Wrapper(PaintedCellTexts* owner, QAbstractItemDelegate* inner) : m_owner(owner), m_inner(inner) {}
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            m_inner->paint(painter, option, index);
            RecordingDevice device(painter->device());
            {
                // The delegate draws at the option's places in the painter's own space.
                QPainter recorder(&device);
                recorder.setFont(painter->font());
                m_inner->paint(&recorder, option, index);
            }
            m_owner->m_cells.insert(QPersistentModelIndex(index), Cell{option.rect, device.engine.runs});
        }
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            return m_inner->sizeHint(option, index);
        }

    private:
        PaintedCellTexts* m_owner;
        QAbstractItemDelegate* m_inner;
    };

    QPointer<QAbstractItemView> m_view;
    QAbstractItemDelegate* m_original;
    Wrapper m_wrapper;
    QHash<QPersistentModelIndex, Cell> m_cells;
};
