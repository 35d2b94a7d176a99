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

// The point count of table index n (0-based) from the unit's "Y" answer ("Y,10,8," gives 10
// for index 0); 0 when the answer has no such field.
int rtdPointCount(const QString& answer, int tableIndex);
