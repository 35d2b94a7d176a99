// The read-only box for a value rewritten at every poll: it is placed and drawn like a locked
// line edit, and a text that does not change costs no repaint.
#include "common/controls/entry/ReadoutBox.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Counts the paint events one widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The rectangle holding the pixels that differ from the box's background, inside the frame.
QRect inkRect(QWidget& box)
{
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb base = box.palette().base().color().rgb();
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
    QRect ink;
    for (int y = frame; y < image.height() - frame; ++y)
        for (int x = frame; x < image.width() - frame; ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAbs(qGray(c) - qGray(base)) > 64)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

} // namespace

TEST(ReadoutBox, OnlyAChangedTextIsRepainted)
{
    QWidget window;
    auto* box = new ReadoutBox(QStringLiteral("00:00:00"), &window);
    // A neighbour whose repaint shows that every pending paint of the window went out.
    auto* probe = new QWidget(&window);
    probe->setMinimumSize(20, 20);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(probe);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCounter boxPaints(box);
    PaintCounter probePaints(probe);
    const auto settle = [&] {
        const int before = probePaints.count;
        probe->update();
        return QTest::qWaitFor([&] { return probePaints.count > before; }, 5000);
    };
    ASSERT_TRUE(settle());
    boxPaints.count = 0;

    box->setText(QStringLiteral("00:00:00"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(boxPaints.count, 0) << "an equal text repainted the box";

    box->setText(QStringLiteral("00:00:01"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(boxPaints.count, 1);
    EXPECT_EQ(box->text(), QStringLiteral("00:00:01"));

    box->setText(QStringLiteral("00:00:01"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(boxPaints.count, 1) << "an equal text repainted the box";
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
}

TEST(ReadoutBox, AsksForTheRoomOfALineEdit)
{
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() * 2);
    for (const QFont& font : {QApplication::font(), large}) {
        ReadoutBox box;
        box.setFont(font);
        QLineEdit edit;
        edit.setReadOnly(true);
        edit.setFont(font);
        EXPECT_EQ(box.sizeHint(), edit.sizeHint()) << font.toString().toStdString();
        EXPECT_EQ(box.sizePolicy(), edit.sizePolicy());
    }
}

// The text lands where a locked line edit of the same size and alignment puts it.
TEST(ReadoutBox, PlacesTheTextAsALineEdit)
{
    const QString text = QStringLiteral("12:34:56");
    for (const Qt::Alignment align : {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                      Qt::AlignHCenter | Qt::AlignVCenter}) {
        ReadoutBox box(text);
        box.setAlignment(align);
        QLineEdit edit(text);
        edit.setReadOnly(true);
        edit.setAlignment(align);
        const QSize size(edit.sizeHint().width() * 2, edit.sizeHint().height());
        box.resize(size);
        edit.resize(size);

        const QRect boxInk = inkRect(box);
        const QRect editInk = inkRect(edit);
        ASSERT_FALSE(editInk.isEmpty());
        ASSERT_FALSE(boxInk.isEmpty()) << "no text drawn";
        EXPECT_NEAR(boxInk.left(), editInk.left(), 1) << int(align);
        EXPECT_NEAR(boxInk.right(), editInk.right(), 1) << int(align);
        EXPECT_NEAR(boxInk.top(), editInk.top(), 1) << int(align);
        EXPECT_NEAR(boxInk.bottom(), editInk.bottom(), 1) << int(align);
        if (align & Qt::AlignRight) {
            EXPECT_GT(boxInk.left(), size.width() / 2) << "right-aligned text starts in the left half";
            EXPECT_GT(boxInk.right(), size.width() - 12) << "right-aligned text ends short of the right edge";
        }
    }
}

// A value of digits and signs is drawn from its characters' own glyphs side by side, known
// once for the font; it looks as the same text laid out whole does (here made to go that way by an invisible character
// after it).
TEST(ReadoutBox, ANumberDrawnGlyphByGlyphLooksAsTheTextLaidOutWhole)
{
    for (const QString& text : {QStringLiteral("12:34:56"), QStringLiteral(" -1,234.5"), QStringLiteral("1 day, 02:03:04"),
                                QStringLiteral("-40.5 ") + QChar(0xB0) + 'F', QStringLiteral("AVA 7")}) {
        for (const Qt::Alignment align : {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter}) {
            ReadoutBox glyphs(text);
            ReadoutBox whole(text + QChar(0x200B));
            for (ReadoutBox* box : {&glyphs, &whole}) {
                box->setAlignment(align);
                box->resize(box->sizeHint().width() * 2, box->sizeHint().height());
            }
            EXPECT_EQ(glyphs.grab().toImage(), whole.grab().toImage()) << text.toStdString() << " " << int(align);
        }
    }
}

// The panel is drawn once and shown again from a picture of it: it looks as the style draws
// it (its rounded corners blended once more, so within a step of colour), and a box that
// changes size or state is drawn anew.
TEST(ReadoutBox, ThePanelLooksAsTheStyleDrawsIt)
{
    ReadoutBox box;
    const auto direct = [&box] {
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(box.palette().window().color());
        QPainter painter(&image);
        QStyleOptionFrame option;
        option.initFrom(&box);
        option.rect = box.contentsRect();
        option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
        option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
        box.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &box);
        return image;
    };
    const auto near = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 || qAbs(qBlue(p) - qBlue(q)) > 2)
                    return false;
            }
        return true;
    };
    for (const QSize size : {QSize(120, 24), QSize(60, 30)}) {
        box.resize(size);
        EXPECT_TRUE(near(box.grab().toImage().convertToFormat(QImage::Format_ARGB32), direct().convertToFormat(QImage::Format_ARGB32)))
            << size.width();
        box.setEnabled(false);
        EXPECT_TRUE(near(box.grab().toImage().convertToFormat(QImage::Format_ARGB32), direct().convertToFormat(QImage::Format_ARGB32)))
            << "disabled " << size.width();
        box.setEnabled(true);
    }
}

// A box on a plain background paints that background itself: the window looks the same as
// with the box painted over what its ancestors paint, and a new text repaints the box alone.
// A background that is not one colour is still left to the ancestors.
TEST(ReadoutBox, OnAPlainBackgroundTheBoxAloneIsRepaintedAndLooksTheSame)
{
    struct Case
    {
        const char* name;
        QBrush window;
        QColor row;   // the box's parent fills its background with it when valid
        bool boxAlone;
    };
    QLinearGradient gradient(0, 0, 300, 0);
    gradient.setColorAt(0, QColor(250, 250, 200));
    gradient.setColorAt(1, QColor(120, 160, 240));
    const Case cases[] = {
        {"window colour", QColor(190, 210, 230), QColor(), true},
        {"the parent's own colour", QColor(190, 210, 230), QColor(240, 200, 200), true},
        {"a gradient", QBrush(gradient), QColor(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Window
        {
            QWidget top;
            QWidget* row = new QWidget(&top);
            ReadoutBox* box = new ReadoutBox(QStringLiteral("00:00:00"), row);
        };
        Window windows[2];   // the box painted over its ancestors, and on its plain background
        for (Window& w : windows) {
            QPalette palette = w.top.palette();
            palette.setBrush(QPalette::Window, c.window);
            w.top.setPalette(palette);
            if (c.row.isValid()) {
                QPalette rowPalette = w.row->palette();
                rowPalette.setColor(QPalette::Window, c.row);
                w.row->setPalette(rowPalette);
                w.row->setAutoFillBackground(true);
            }
            auto* rowLayout = new QVBoxLayout(w.row);
            rowLayout->setContentsMargins(6, 6, 6, 6);
            rowLayout->addWidget(w.box);
            auto* layout = new QVBoxLayout(&w.top);
            layout->addWidget(w.row);
            w.top.resize(300, 80);
        }
        windows[1].box->setOnPlainBackground(true);
        for (Window& w : windows) {
            w.top.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.top));
        }
        PaintCounter boxPaints(windows[1].box);
        PaintCounter rowPaints(windows[1].row);
        PaintCounter topPaints(&windows[1].top);
        for (Window& w : windows)
            w.box->setText(QStringLiteral("12:34:56"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxPaints.count > 0; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(rowPaints.count == 0 && topPaints.count == 0, c.boxAlone)
            << rowPaints.count << " " << topPaints.count;
        // What the windows show, as painted on a new text.
        const auto shown = [](Window& w) {
            return w.top.screen()->grabWindow(w.top.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage over = shown(windows[0]);
        ASSERT_FALSE(over.isNull());
        EXPECT_EQ(shown(windows[1]), over);
    }
}
