#pragma once
// The points of one calibration table without the window: which point numbers it has, what
// the technician applies to the input for each, and the value the unit is told to take for it.
// The table wizard (TableWizard) walks any such set; each line and table kind gives its own.
#include <QString>

class TablePoints
{
public:
    virtual ~TablePoints() = default;

    // The point numbers run from firstPoint to lastPoint; lastPoint + 1 is "finished" (a set
    // whose lastPoint is below its firstPoint is finished at once).
    virtual int firstPoint() const { return 1; }
    virtual int lastPoint() const = 0;
    // What point p asks for (first to last), and the text past the last point.
    virtual QString label(int p) const = 0;
    virtual QString finishedLabel() const = 0;
    // The value the unit takes as point p, as it travels.
    virtual QString value(int p) const = 0;
};

// The most points a table can have: they stand for distinct tenths of a degree between
// -90.0 and 250.0 °C.
inline constexpr int kMostTablePoints = 3401;

// Whether every point count of the unit's "Y" answer is a whole number from 0 to
// kMostTablePoints (an empty count is 0); an answer with any other is a bad reply.
bool tablePointCountsFit(const QString& answer);

// The point count of table index n (0-based) from the unit's "Y" answer ("Y,10,8," gives 10
// for index 0); 0 when the answer has no such field or the count does not fit.
int rtdPointCount(const QString& answer, int tableIndex);
