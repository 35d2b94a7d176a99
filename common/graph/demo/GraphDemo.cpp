// Shows the graph control with a few series against a time axis and a second value axis.
//   GraphDemo [--profile 2.02|2.01] [--screenshot FILE] [--pdf FILE] [--size WIDTHxHEIGHT]
// --profile picks the control's build (2.02 by default; 2.01 is the older build without the
// X title, zero lines, ValuesOff and stick-to-series, on the palette's surface colours);
// --screenshot saves the window's picture and quits; --pdf prints the graph to a PDF file.
#include "common/graph/GraphScale.h"
#include "common/graph/HbkGraphic.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

namespace {

// One row per demo series: its legend, its colour, whether it is drawn against the second value
// axis, and its value as a function of hours since the start.
struct Demo
{
    const char* legend;
    QColor color;
    bool onY2;
    double (*value)(double hours);
};

// Oil rises from 42 toward 56 with a 2.5 hour time constant and a ripple of 1.5. The windings ride
// above it, and the load, on Y2, swings around 620.
double oil(double h) { return 42 + 14 * (1 - std::exp(-h / 2.5)) + 1.5 * std::sin(h * 2.1); }
double winding1(double h) { return oil(h) + 9 + 6 * std::sin(h * 0.9) ; }
double winding2(double h) { return oil(h) + 5 + 4 * std::sin(h * 0.9 + 0.6); }
double ambient(double h) { return 18 + 4 * std::sin(h / 6 * 3.14159); }
double load(double h) { return 620 + 180 * std::sin(h * 0.9) + 40 * std::sin(h * 5.0); }
// Crosses zero, so the zero line of a build that has one shows.
double ambient2(double h) { return -6 + 12 * std::sin(h / 3 * 3.14159); }

// Fills every series, titles the three axes and redraws once, after everything is set.
void fill(HbkGraphic& g)
{
    const Demo demos[] = {
        {"Top Oil", QColor(255, 160, 0), false, oil},
        {"Winding 1", QColor(255, 0, 0), false, winding1},
        {"Winding 2", QColor(0, 200, 0), false, winding2},
        {"Ambient", QColor(0, 160, 255), false, ambient},
        {"Outdoor", QColor(0, 120, 120), false, ambient2},
        {"Load Current 1", QColor(255, 0, 255), true, load},
    };
    const QDateTime start(QDate(2024, 3, 14), QTime(20, 0));
    // Minutes 0 to 360 inclusive give 361 points. Starting at 20:00, the last one falls at 02:00
    // the next day.
    const int points = 6 * 60 + 1;   // one a minute for six hours, past midnight
    // The count is set first, because Series() on an index past it hands back a scratch series the
    // control never draws.
    g.setSeriesCount(int(std::size(demos)));
    for (int s = 0; s < int(std::size(demos)); ++s) {
        CLS_Series& ser = g.Series(s);
        ser.legend = QString::fromLatin1(demos[s].legend);
        ser.setQColor(demos[s].color);
        ser.visible = true;
        ser.onY2 = demos[s].onY2;
        // Drops any earlier points before sizing the series and writing every index.
        ser.DataClear();
        ser.setDataCount(points);
        for (int i = 0; i < points; ++i) {
            const double hours = i / 60.0;
            ser.setData(i, float(demos[s].value(hours)));
            // Point i is stamped i minutes after the start. Because axis 0 is marked as time
            // stamps below, the X labels read as times and dates.
            ser.setTimeStamp(i, start.addSecs(i * 60));
        }
    }
    g.Axis(0).Title = QStringLiteral("Time");
    g.Axis(0).timeStamp = true;
    g.Axis(1).Title = QStringLiteral("Temperature (C)");
    g.Axis(2).Title = QStringLiteral("Current (A)");
    // Asked for in both builds; the older one ignores them.
    g.setZeroOn(true);
    // The count is 1-based, so the crosshair read-out sticks to the first series, Top Oil.
    g.setStickToSeries(1);
    g.GraphRedraw();
}

bool printPdf(HbkGraphic& g, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // Twips per device pixel is 1440 per inch over the printer's dots per inch, for example 1.2 at
    // 1200 dpi.
    const double twipsPerPixel = 1440.0 / printer.logicalDpiX();
    // The graph starts 600 twips in and 1000 down, and its size leaves 100 twips on the right and
    // 500 below.
    g.GraphPrint(p, 600, 1000, page.width() * twipsPerPixel - 700, page.height() * twipsPerPixel - 1500);
    // The result of end() tells whether the PDF was finished.
    return p.end();
}

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save the window's picture and quit."),
                            QStringLiteral("file"));
    QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Print the graph to a PDF file."),
                           QStringLiteral("file"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, WIDTHxHEIGHT."),
                            QStringLiteral("size"), QStringLiteral("900x480"));
    QCommandLineOption profile(QStringLiteral("profile"), QStringLiteral("The control's build: 2.02 or 2.01."),
                               QStringLiteral("edition"), QStringLiteral("2.02"));
    parser.addOptions({profile, shot, pdf, size});
    parser.process(app);
    const QString edition = parser.value(profile);
    // An unknown profile exits with 2, set apart from the 1 of a failed print or screenshot.
    if (edition != QLatin1String("2.02") && edition != QLatin1String("2.01")) {
        qWarning("Unknown profile %s: give 2.02 or 2.01", qPrintable(edition));
        return 2;
    }
    const GraphFeatures features =
        edition == QLatin1String("2.01") ? GraphFeatures::edition201() : GraphFeatures::standard();

    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Graph control ") + edition);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty clock pointer makes the control use the system clock.
    auto* graph = new HbkGraphic(&window, {}, features);
    layout->addWidget(graph);
    // Any part of WIDTHxHEIGHT that is missing, unparsable or not positive falls back to 900 or
    // 480, so "1200" gives 1200 x 480.
    window.resize(wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 900, wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 480);
    fill(*graph);
    window.show();

    // Printing runs before the event loop starts, and GraphPrint redraws the screen picture
    // afterwards. A failed print ends the program with 1.
    if (parser.isSet(pdf) && !printPdf(*graph, parser.value(pdf))) {
        qWarning("Could not print to %s", qPrintable(parser.value(pdf)));
        return 1;
    }
    if (parser.isSet(shot)) {
        // The 300 ms delay lets the running event loop lay out and paint the window before it is
        // grabbed. The program then exits with 0, or with 1 if saving failed.
        QTimer::singleShot(300, &window, [&] {
            const bool ok = window.grab().save(parser.value(shot));
            if (!ok)
                qWarning("Could not save %s", qPrintable(parser.value(shot)));
            app.exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
