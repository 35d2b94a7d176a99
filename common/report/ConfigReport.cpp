/*
 * Builds the report text, which is both the readable configuration printout and the file that is
 * saved. It has five pages of fixed-width tables, each begun with a "." line, then a do-not-modify
 * banner and the machine lines ("TXT = ", "VER = ", "CFG = " or "IFG = "). ReportBuilder holds the
 * record, options and edition for one build; each page method appends to lines, and the row
 * builders of CfgFunctions supply the table rows. CfgKeptValues turns a value kept outside its
 * range into "kept: <value>", and fitKeptText shortens it to its column, with a legend under any
 * table that holds a short form. Alongside the text, the builder gathers in missing the winding
 * rows and relays that show "Change".
 */
#include "common/report/ConfigReport.h"

#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/report/CfgFunctions.h"
#include "common/text/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Written before "C" in every temperature unit of the report, which is saved as Latin-1.
const QChar kDegree(0xBA);
const QString kDegreeC = QString(kDegree) + QLatin1Char('C');

// The star banners are as wide as the wide tables.
constexpr int kBannerWidth = 84;
constexpr int kWideTable = 84;     // transformer, schedules, relays, retransmit outputs
// The alarm and Pyrx alarm tables, borders included: the 98-character rows of assyAlarmList and
// assyPyrxList plus the two "|" that addRow adds. The wide tables likewise take the 82-character
// rows plus two.
constexpr int kAlarmTable = 100;
// The title's room between the "***" on each side: 3 + 78 + 3 = 84, the banner's width.
constexpr int kTitleWidth = 78;

QString repeated(QChar c, int n) { return QString(n, c); }
QString stars() { return repeated(QLatin1Char('*'), kBannerWidth); }
// A border line of the given total width: "+", then width − 2 dashes, then "+". dashLine(84) is 84
// characters.
QString dashLine(int width) { return QLatin1Char('+') + repeated(QLatin1Char('-'), width - 2) + QLatin1Char('+'); }
// A table line padded to its table's width and closed with "|".
QString closed(const QString& text, int width) { return padText(text, width - 1) + QLatin1Char('|'); }
// A value after its label; a kept value fits the room left before the closing "|".
QString labelled(const QString& label, const QString& value, int width)
{
    constexpr int kLabelWidth = 30;
    // The label takes 30 characters, and the value gets what remains before the closing "|": with
    // width 84 that is 84 − 1 − 30 = 53, so a longer kept text is shortened by fitKeptText. A
    // label longer than 30 is kept whole by padText and pushes the value right.
    return closed(padText(label, kLabelWidth) + fitKeptText(value, width - 1 - kLabelWidth), width);
}
// The record holds these values as whole numbers of tenths or hundredths: 123 tenths is shown with
// one decimal and 1250 hundredths with two.
QString tenthsText(qint64 v) { return fixedText(double(v) / 10.0, 1); }
QString hundredthsText(qint64 v) { return fixedText(double(v) / 100.0, 2); }
// Zero-padded to at least two digits, so 7 becomes "07"; a three-digit number stays whole, because
// the field width only pads.
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
// Record flags are numbers, and any non-zero value counts as set, not only cfg::kTrue.
bool isSet(qint16 flag) { return flag != 0; }
bool isTableLetter(QChar letter)
{
    // K, L and M are the letters whose records go out one line per table through tableRecordLines,
    // not one line per letter.
    return letter == QLatin1Char('K') || letter == QLatin1Char('L') || letter == QLatin1Char('M');
}

class ReportBuilder
{
public:
    // sourceNames and kept are worked out once per build from the record and the edition; kept
    // then answers every shown() lookup.
    ReportBuilder(const CfgRecord& record, const ReportOptions& options)
        : r(record), o(options), ed(options.edition), sourceNames(cfgSourceNames(record, options.edition)),
          kept(record, options.edition)
    {
        // The Pyrx module option adds a fourth status column, widening the status table and
        // options block from 63 to 84 characters.
        withModule = isSet(r.pyrxOption);
        statusWidth = withModule ? 84 : 63;
    }

    ConfigReport build()
    {
        // The pages must run in this order: pageThree tells whether the Pyrx table was written, so
        // that pageFour knows whether to leave a blank line after it.
        pageOne();
        pageTwo();
        const bool pyrxAlarms = pageThree();
        pageFour(pyrxAlarms);
        pageFive();
        return {lines.join(kCrLf), missing};
    }

private:
    void add(const QString& line) { lines << line; }
    // A row of a parameter table between its borders; the table's end says what a kept value's
    // short form is when a row holds one.
    void addRow(const QString& row)
    {
        add(QLatin1Char('|') + row + QLatin1Char('|'));
        // The flag gathers over all rows until endTable, so one short form anywhere in the table
        // brings the legend under it.
        shortFormInTable = shortFormInTable || hasKeptShortForm(row);
    }
    void endTable(int width)
    {
        add(dashLine(width));
        if (shortFormInTable)
            add(keptShortFormLegend());
        // Reset so that the next table starts without a legend until one of its own rows needs it.
        shortFormInTable = false;
    }
    void addHeader(const QStringList& header)
    {
        for (const QString& line : header)
            add(QLatin1Char('|') + line + QLatin1Char('|'));
    }
    void blank(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            lines << QString();
    }

    // ---- page 1 ----
    void pageOne()
    {
        add(QStringLiteral("."));
        add(stars());
        const QString title = reportTitle(o);
        // The title is centred in 78 characters with equal padding on both sides, and an odd
        // leftover gets one more blank at the end. A 24-character title leaves 54, so 27 blanks on
        // each side; a 25-character title gives 26 + 25 + 26 = 77, then one blank more. A title
        // longer than 78 gets no padding and the line grows.
        const int e = std::max(0, int((kTitleWidth - title.size()) / 2));
        QString centred = repeated(QLatin1Char(' '), e) + title + repeated(QLatin1Char(' '), e);
        if (centred.size() < kTitleWidth)
            centred += QLatin1Char(' ');
        add(QStringLiteral("***") + centred + QStringLiteral("***"));
        add(stars());
        add(QStringLiteral("***     Make all changes to the configuration through the pull-down menus.       ***"));
        add(QStringLiteral("***     Any changes made with a text editor to the text will be discarded when   ***"));
        add(QStringLiteral("***     the configuration file is opened by the configuration program.           ***"));
        add(stars());
        blank();
        add(QStringLiteral("DATE: ") + r.date);
        add(QStringLiteral("NOTES: ") + r.notes);
        add(QStringLiteral("MODEL: ") + r.modelName);
        blank();
        statusTable();
        optionsBlock();
    }

    void statusTable()
    {
        add(QStringLiteral("MAIN CONFIGURATION:"));
        QString dash, head1, head2;
        if (withModule) {
            dash = QStringLiteral("+-------------------+--------------------+--------------------+--------------------+");
            head1 = QStringLiteral("|ALARM    STATUS    | PYRX     STATUS    | RELAY    STATUS    | ANALOG    STATUS   |");
            head2 = QStringLiteral("|  #                |   #                |   #                | RTX #              |");
        } else {
            dash = QStringLiteral("+-------------------+--------------------+--------------------+");
            head1 = QStringLiteral("|ALARM    STATUS    | RELAY    STATUS    | ANALOG    STATUS   |");
            head2 = QStringLiteral("|  #                |   #                | RTX #              |");
        }
        add(dash);
        add(head1);
        add(head2);
        add(dash);
        // The cell for a column whose item number is past its count: 20 blanks and the "|".
        const QString empty = repeated(QLatin1Char(' '), 20) + QLatin1Char('|');
        // Rows run to the alarm count. Relays, Pyrx channels and retransmit outputs past their own
        // counts get empty cells on the same rows.
        for (int row = 1; row <= alarmCount(); ++row) {
            const QString nr = padText(QString::number(row), 7);
            QString line = QStringLiteral("|  ") + nr + enabledCell("ALARM", row, r.alarms[row - 1].enabled) + QStringLiteral("  |");
            if (withModule)
                line += pyrxStatusCell(row, nr, empty);
            line += row <= cfg::kRelayCount
                        ? QStringLiteral("   ") + nr + enabledCell("RELAY", row, r.relays[row - 1].enabled) + QStringLiteral("  |")
                        : empty;
            line += row <= cfg::kRtxCount
                        ? QStringLiteral("   ") + nr + enabledCell("RETRANSMIT", row, r.rtx[row - 1].enabled) + QStringLiteral("  |")
                        : empty;
            add(line);
        }
        add(dash);
    }

    QString pyrxStatusCell(int row, const QString& nr, const QString& empty) const
    {
        // A channel past the Pyrx count, or one not installed, shows an empty cell.
        if (row > cfg::kPyrxCount || !isSet(r.pyrx[row - 1].installed))
            return empty;
        const PyrxChannelCfg& p = r.pyrx[row - 1];
        const QString lead = QStringLiteral("  ") + nr;
        // On a KP model, each of the first three channels that has both enabled and WTA set shows
        // its input type in place of the enabled text.
        if (row <= 3 && isSet(p.enabled) && isSet(p.wta) && isSet(r.modelKP))
            return lead + (isSet(p.currentInput) ? QStringLiteral("Current    |") : QStringLiteral("GPI        |"));
        return lead + enabledCell("PYRX", row, p.enabled) + QStringLiteral("   |");
    }

    // An item's enabled flag as the status table shows it, in the room of "Disabled".
    QString enabledCell(const char* item, int n, qint16 flag) const
    {
        // 8 is the length of "Disabled"; a kept value longer than that is shortened to fit.
        constexpr int kStatusRoom = 8;
        return fitKeptText(kept.shown(cfgItemName(item, n) + QStringLiteral(" enabled"), enabledText(flag)), kStatusRoom);
    }
    // A value's normal text, or "kept: <value>" when the record keeps it outside its range.
    QString shown(const QString& name, const QString& normal) const { return kept.shown(name, normal); }

    void optionsBlock()
    {
        const int w = statusWidth;
        add(closed(QStringLiteral("| SYSTEM  OPTIONS            VALUE"), w));
        add(labelled(QStringLiteral("|  Operator Setup"), shown(QStringLiteral("Operator Setup"), enabledText(r.operatorSetup)), w));
        add(labelled(QStringLiteral("|  Daylight Saving"), shown(QStringLiteral("Daylight Saving"), enabledText(r.daylightSaving)), w));
        add(labelled(QStringLiteral("|  Peak/Valley Event"),
                     shown(QStringLiteral("Peak/Valley Event Hourly"),
                           isSet(r.pvHourly) ? QStringLiteral("Hourly") : QStringLiteral("Continuous")),
                     w));
        add(labelled(QStringLiteral("|  Scale Range"),
                     shown(QStringLiteral("Scale Range 250"),
                           (isSet(r.scale250) ? QStringLiteral("250.0 ") : QStringLiteral("200.0 ")) + kDegreeC),
                     w));
        add(dashLine(w));

        const QStringList functions = inputFunctionNames();
        // Clamped to 0..kRtdInputCount so that a count outside that range cannot index past
        // rtdInputs and inputFunction.
        const int count = std::clamp<int>(r.rtdCount, 0, cfg::kRtdInputCount);
        // An input its G record did not hold (one of fewer inputs than its table) has no title
        // or offset to show.
        const QList<qint64> heldInputs = cfgItemLine(r, QLatin1Char('G'), cfg::kRtdInputCount, false);
        QString channels = padText(QStringLiteral("|"), 12);
        QString titles = padText(QStringLiteral("| Title"), 12);
        QString offsets = padText(QStringLiteral("| Offset"), 12);
        for (int i = 0; i < count; ++i) {
            // Every entry but the third is padded to line up the columns; a kept value fits
            // between the entry's leading blank and a blank before the next column.
            const int width = i == 2 ? 0 : 17;
            // The first two columns give a kept value 17 − 2 = 15 characters; the third, which is
            // not padded, may use the whole status width.
            const int room = i == 2 ? statusWidth : width - 2;
            channels += padText(QStringLiteral("RTD CHANNEL ") + QString::number(i + 1), width);
            const QString rtd = QStringLiteral("RTD ") + QString::number(i + 1);
            // A cell of this input: its value, or nothing for an input the record did not hold.
            const bool held = heldInputs.contains(i + 1);
            const auto cell = [&](const QString& name, const QString& value) {
                return padText(QLatin1Char(' ') + (held ? fitKeptText(shown(rtd + name, value), room) : QString()), width);
            };
            titles += cell(QStringLiteral(" function"), listName(functions, r.inputFunction[i]));
            offsets += cell(QStringLiteral(" Offset"), tenthsText(r.rtdInputs[i].offset) + QLatin1Char(' ') + kDegreeC);
        }
        add(closed(channels, w));
        add(closed(titles, w));
        add(closed(offsets, w));

        add(dashLine(w));
        add(closed(QStringLiteral("| DISPLAY OPTIONS            STATUS"), w));
        // Only sources flagged as displayed get a line, up to the edition's count and never past
        // the source list.
        for (int code = 0; code < ed.sourceDisplayedCount && code < cfg::kSourceListSize; ++code) {
            if (isSet(r.sourceDisplayed[code]))
                add(labelled(QStringLiteral("|  ") + listName(sourceNames, code),
                             shown(cfgSourceFlagName(r, ed, code) + QStringLiteral(" displayed"), enabledText(cfg::kTrue)), w));
        }
        add(labelled(QStringLiteral("|  Display Conserver"), shown(QStringLiteral("Display Conserver"), enabledText(r.displayConserver)), w));
        add(labelled(QStringLiteral("|  Display Flash"), shown(QStringLiteral("Display Flash"), enabledText(r.displayFlash)), w));
        add(dashLine(w));
    }

    // ---- page 2 ----
    void pageTwo()
    {
        add(QStringLiteral("."));
        blank();
        // The transformer section is written only for a KP model; the schedule section is always
        // written.
        if (isSet(r.modelKP))
            transformerSection();
        scheduleSection();
    }

    void transformerSection()
    {
        const int w = kWideTable;
        add(QStringLiteral("TRANSFORMER PARAMETERS:"));
        add(dashLine(w));
        add(QStringLiteral("| TYPE                       VALUE                                                 |"));
        add(dashLine(w));
        add(labelled(QStringLiteral("| Fluid Type"), shown(QStringLiteral("Cooling fluid"), listName(fluidTypeNames(), r.fluidType)), w));
        add(labelled(QStringLiteral("| Fluid Capacity"),
                     shown(QStringLiteral("Fluid Capacity"), QString::number(r.fluidCapacity) + QStringLiteral(" gallons")), w));
        add(labelled(QStringLiteral("| Winding Type"), shown(QStringLiteral("Winding type"), listName(windingTypeNames(), r.windingType)), w));
        add(labelled(QStringLiteral("| Core and Coil Weight"),
                     shown(QStringLiteral("Core and Coil weight"), hundredthsText(r.coreCoilWeight) + QStringLiteral(" Tons")), w));
        // The WTA parameters are shown only when the NVB model flag is set.
        if (isSet(r.modelNVB)) {
            add(dashLine(w));
            add(closed(QStringLiteral("| WTA PARAMETERS"), w));
            add(labelled(QStringLiteral("|  WTA Coefficients"),
                         shown(QStringLiteral("IEEE winding temperature coefficients"),
                               isSet(r.wtaIeee) ? QStringLiteral("IEEE") : QStringLiteral("IEC")),
                         w));
            add(labelled(QStringLiteral("|  LTC Function"), shown(QStringLiteral("LTC Function"), enabledText(r.ltcFunction)), w));
            add(labelled(QStringLiteral("|  Step Size"),
                         shown(QStringLiteral("Step Size"), hundredthsText(r.stepSize) + QLatin1Char(' ') + kDegreeC), w));
            add(labelled(QStringLiteral("|  Initial Differential"),
                         shown(QStringLiteral("Initial differential"),
                               tenthsText(r.initialDifferential) + QLatin1Char(' ') + kDegreeC),
                         w));
            add(labelled(QStringLiteral("|  Auto Delay"),
                         shown(QStringLiteral("Auto Delay"), isSet(r.autoDelay) ? QStringLiteral("ON ") : QStringLiteral("OFF")), w));
            add(labelled(QStringLiteral("|  Delay Time"),
                         shown(QStringLiteral("Delay time"), QString::number(r.delayTime) + QStringLiteral(" secs")), w));
        }
        windingTable();
        add(dashLine(w));
        // Insulation life needs both the edition's feature and the record's option.
        if (ed.insulationLife && isSet(r.ilaOption)) {
            add(QStringLiteral("| INSULATION LIFE                                                                  |"));
            add(labelled(QStringLiteral("|  End Of Life"),
                         shown(QStringLiteral("End Of Life"), QString::number(r.endOfLife) + QStringLiteral(" hours")), w));
            add(labelled(QStringLiteral("|  Initial Expended Life"),
                         shown(QStringLiteral("Initial Expended Life"),
                               QString::number(r.initialExpendedLife) + QStringLiteral(" hours")),
                         w));
            add(dashLine(w));
        }
        blank(2);
    }

    // Three special values stand for themselves in place of a number: Change, NA and Default.
    // Every result begins with a blank, which windingTable strips before the kept-value lookup and
    // puts back afterwards.
    static QString windingValue(qint32 value, const std::function<QString(qint32)>& text)
    {
        switch (value) {
        case cfg::kChange:
            return QStringLiteral(" Change");
        case cfg::kNotApplicable:
            return QStringLiteral(" NA");
        case cfg::kDefault:
            return QStringLiteral(" Default");
        default:
            return QLatin1Char(' ') + text(value);
        }
    }

    void windingTable()
    {
        static const char* const stages[cfg::kCoolingStages] = {"ONAN", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF"};
        // The columns of windings 2 and 3 stay empty while their temperature is not measured.
        bool measured[cfg::kWindingCount] = {true, isSet(r.sourceEnabled[SrcWinding2Temp]),
                                          isSet(r.sourceEnabled[SrcWinding3Temp])};
        // So do those of a winding its F record did not hold (one of fewer windings than its
        // table): it has no values to show.
        const QList<qint64> heldWindings = cfgItemLine(r, QLatin1Char('F'), cfg::kWindingCount, false);
        // A winding column shows only when the winding is measured and held by its F record;
        // winding 1 needs only the F record.
        for (int j = 0; j < cfg::kWindingCount; ++j)
            measured[j] = measured[j] && heldWindings.contains(j + 1);
        QString header;
        add(dashLine(kWideTable));
        // Row 0 holds the winding names. Rows 1 to 13 are the maximum current and then, for each
        // of the six cooling stages, its power rating (even k) and gradient (odd k); rows 14 and
        // 15 are the CT primary and secondary. For k = 7 the stage is (7 − 2) / 2 = 2, "OFAN", and
        // since k is odd the row is its gradient.
        for (int k = 0; k <= 15; ++k) {
            QString label;
            QString check; // the value's name after "Winding n" in the range table
            std::function<QString(const WindingCfg&)> cell;
            if (k == 0) {
                label = QStringLiteral("|");
            } else if (k == 1) {
                label = QStringLiteral("| Maximum Current");
                check = QStringLiteral(" maximum current");
                cell = [](const WindingCfg& w) {
                    return windingValue(w.maxCurrent, [](qint32 v) { return QString::number(v) + QStringLiteral(" A"); });
                };
            } else if (k <= 13) {
                const int stage = (k - 2) / 2;
                if (k % 2 == 0) {
                    label = QStringLiteral("| %1 Power Rating").arg(QLatin1String(stages[stage]));
                    check = QStringLiteral(" %1 Power Rating").arg(QLatin1String(stages[stage]));
                    cell = [stage](const WindingCfg& w) {
                        return windingValue(w.rating[stage], [](qint32 v) { return hundredthsText(v) + QStringLiteral(" MVA"); });
                    };
                } else {
                    label = QStringLiteral("| %1 Gradient").arg(QLatin1String(stages[stage]));
                    check = QStringLiteral(" %1 Gradient").arg(QLatin1String(stages[stage]));
                    cell = [stage](const WindingCfg& w) {
                        return windingValue(w.gradient[stage], [](qint32 v) { return tenthsText(v) + QStringLiteral("  ") + kDegreeC; });
                    };
                }
            } else if (k == 14) {
                // The CT rows are set off from the stage rows by a border before them.
                add(dashLine(kWideTable));
                label = QStringLiteral("| CT Primary");
                check = QStringLiteral(" CT primary current");
                cell = [](const WindingCfg& w) {
                    return windingValue(w.ctPrimary, [](qint32 v) { return QString::number(v); });
                };
            } else {
                label = QStringLiteral("| CT Secondary");
                check = QStringLiteral(" CT secondary current");
                cell = [](const WindingCfg& w) {
                    return windingValue(w.ctSecondary, [](qint32 v) { return tenthsText(v); });
                };
            }

            QString row = padText(label, 29);
            bool change = false;
            for (int j = 0; j < cfg::kWindingCount; ++j) {
                QString column;
                if (measured[j] && k == 0)
                    column = QStringLiteral("WINDING ") + QString::number(j + 1);
                else if (measured[j]) // each cell begins with a blank
                    column = QLatin1Char(' ')
                        + kept.shown(QStringLiteral("Winding ") + QString::number(j + 1) + check, cell(r.windings[j]).mid(1));
                // Only a value shown exactly as " Change" marks the row; a kept text shown in its
                // place does not.
                if (column == QLatin1String(" Change"))
                    change = true;
                // Windings 1 and 2 are padded to 20 characters. The last column keeps its own
                // length, and closed pads the row out to the table.
                row += (j < 2 && !column.isEmpty()) ? padText(column, 20) : column;
            }
            if (k == 0)
                header = row;
            // The first row that holds a Change brings the header row into missing with it, once,
            // so that the listed values can be read by winding.
            if (change) {
                if (!header.isEmpty()) {
                    noteMissing(header);
                    header.clear();
                }
                noteMissing(row);
            }
            add(closed(row, kWideTable));
        }
    }

    void noteMissing(QString row)
    {
        // Trailing blanks and "|" are cut, so each missing entry ends at its last value.
        while (row.endsWith(QLatin1Char(' ')) || row.endsWith(QLatin1Char('|')))
            row.chop(1);
        missing += row + kCrLf;
    }

    // The window's start and stop dates and times; name is the window's name in the range
    // table ("Seasonal Setback", "Calendar").
    QString periodText(const QString& name, int startMonth, int startDay, int startHour, int startMinute,
                       int stopMonth, int stopDay, int stopHour, int stopMinute) const
    {
        const QString gap = repeated(QLatin1Char(' '), 12);
        // Each date and time is 5 characters, and with three 12-blank gaps and 4 closing blanks
        // the text is 5 + 12 + 5 + 12 + 5 + 12 + 5 + 4 = 60 characters.
        return dateText(name + QStringLiteral(" start"), startMonth, startDay) + gap
               + timeText(name + QStringLiteral(" start time"), startHour, startMinute) + gap
               + dateText(name + QStringLiteral(" stop"), stopMonth, stopDay) + gap
               + timeText(name + QStringLiteral(" stop time"), stopHour, stopMinute) + repeated(QLatin1Char(' '), 4);
    }
    QString dateText(const QString& point, int month, int day) const
    {
        // Month and day go in together under their two range names and are shown as one "MM/DD"
        // text.
        return kept.shownTogether({point + QStringLiteral(" month"), point + QStringLiteral(" day")},
                                  twoDigits(month) + QLatin1Char('/') + twoDigits(day));
    }
    QString timeText(const QString& name, int hour, int minute) const
    {
        return shown(name, twoDigits(hour) + QLatin1Char(':') + twoDigits(minute));
    }

    void scheduleSection()
    {
        const int w = kWideTable;
        add(QStringLiteral("ALARM TIME and SEASONAL SETBACK PARAMETERS:"));
        add(dashLine(w));
        add(QStringLiteral("| TYPE               START DATE       START TIME       STOP DATE       STOP TIME   |"));
        add(dashLine(w));
        if (ed.fourSchedules)
            fourScheduleRows();
        else
            dailyCalendarRows();
        add(QStringLiteral("| Seasonal Setback     ")
            + periodText(QStringLiteral("Seasonal Setback"), r.setbackStartMonth, r.setbackStartDay, r.setbackStartHour, r.setbackStartMinute,
                         r.setbackStopMonth, r.setbackStopDay, r.setbackStopHour, r.setbackStopMinute)
            + QLatin1Char('|'));
        add(dashLine(w));
        add(closed(QStringLiteral("| Seasonal Setback Current: ")
                       + shown(QStringLiteral("Seasonal setback current"), QString::number(r.setbackCurrent) + QStringLiteral(" A")),
                   w));
        add(closed(QStringLiteral("| Seasonal Setback Temperature: ")
                       + shown(QStringLiteral("Seasonal setback temperature"),
                               tenthsText(r.setbackTemperature) + QLatin1Char(' ') + kDegreeC),
                   w));
        add(dashLine(w));
    }

    void fourScheduleRows()
    {
        const QStringList names = triggerNames();
        for (int i = 0; i < cfg::kScheduleCount; ++i) {
            const AlarmTimeCfg& s = r.schedules[i];
            const QString name = listName(names, i);
            QString line = padText(QStringLiteral("| ") + name, 23);
            // A flag kept as another number is named before the window it would switch.
            const QString enabled = shown(name + QStringLiteral(" enabled"), QString());
            // Only a kept flag gives text here. The line is then padded to 35, so the window or
            // "Disabled" starts after it.
            if (!enabled.isEmpty())
                line = padText(line + enabled, 35);
            if (isSet(s.enabled))
                line += periodText(name, s.startMonth, s.startDay, s.startHour, s.startMinute, s.stopMonth, s.stopDay,
                                   s.stopHour, s.stopMinute);
            else
                line += padText(QStringLiteral("Disabled"), 60);
            add(line + QLatin1Char('|'));
        }
    }

    // The Daily window by its start and stop times (the stop computed from the length, within
    // the day) and the Calendar window, whether they are in use or not.
    void dailyCalendarRows()
    {
        const DailyWindow daily = dailyWindow(r);
        // The stop time is the start plus the length, in minutes, wrapped once into the day. A
        // start of 22:30 with a length of 03:15 gives 1350 + 195 = 1545, minus 1440 is 105, shown
        // as 01:45.
        qint64 stop = qint64(daily.startHour) * 60 + daily.startMinute + qint64(daily.lengthHours) * 60
                      + daily.lengthMinutes;
        if (stop > 1439)
            stop -= 1440;
        const QString na = QStringLiteral("             N/A             ");
        // A length kept outside the day shows as it came in place of the stop it would give.
        add(QStringLiteral("| Daily                 N/A             ")
            + timeText(QStringLiteral("Daily start time"), daily.startHour, daily.startMinute) + na
            + shown(QStringLiteral("Daily length"), twoDigits(int(stop / 60)) + QLatin1Char(':') + twoDigits(int(stop % 60)))
            + repeated(QLatin1Char(' '), 4) + QLatin1Char('|'));
        const AlarmTimeCfg& c = r.schedules[TriggerCalendar];
        add(QStringLiteral("| Calendar             ")
            + periodText(QStringLiteral("Calendar"), c.startMonth, c.startDay, c.startHour, c.startMinute, c.stopMonth, c.stopDay, c.stopHour,
                         c.stopMinute)
            + QLatin1Char('|'));
    }

    // ---- page 3 ----
    static QString triggerLegend()
    {
        return QStringLiteral("For multiple ALARM TRIGGER: D->Daily, W->Weekly, M->Monthly and C->Calendar");
    }

    // Returns whether the Pyrx alarm table was written.
    bool pageThree()
    {
        add(QStringLiteral("."));
        blank();
        // The alarm table and its heading appear only when at least one alarm within the edition's
        // count is enabled, and disabled alarms get no row.
        bool anyAlarm = false;
        for (int n = 1; n <= alarmCount(); ++n)
            anyAlarm = anyAlarm || isSet(r.alarms[n - 1].enabled);
        if (anyAlarm) {
            add(QStringLiteral("ALARM PARAMETERS:"));
            add(dashLine(kAlarmTable));
            addHeader(alarmListHeader());
            add(dashLine(kAlarmTable));
            for (int n = 1; n <= alarmCount(); ++n) {
                if (isSet(r.alarms[n - 1].enabled))
                    addRow(assyAlarmList(n, r, ed, kept));
            }
            endTable(kAlarmTable);
            // The letter legend is written only for editions that show trigger flags.
            if (ed.triggerFlags)
                add(triggerLegend());
            blank(2);
        }

        bool anyPyrx = false;
        // Pyrx alarms count only when the module option is set, whatever the channels themselves
        // hold.
        if (withModule) {
            for (const PyrxChannelCfg& p : r.pyrx)
                anyPyrx = anyPyrx || pyrxAlarmShown(p);
        }
        if (anyPyrx) {
            add(QStringLiteral("PYRX ALARM PARAMETERS:"));
            add(dashLine(kAlarmTable));
            addHeader(pyrxListHeader());
            add(dashLine(kAlarmTable));
            for (int n = 1; n <= cfg::kPyrxCount; ++n) {
                if (pyrxAlarmShown(r.pyrx[n - 1]))
                    addRow(assyPyrxList(n, r, ed, kept));
            }
            endTable(kAlarmTable);
            if (ed.triggerFlags)
                add(triggerLegend());
        }
        return anyPyrx;
    }

    static bool pyrxAlarmShown(const PyrxChannelCfg& p)
    {
        // A channel used as a current input has no alarm row.
        return isSet(p.installed) && isSet(p.enabled) && !isSet(p.currentInput);
    }

    // ---- page 4 ----
    void pageFour(bool afterPyrxTable)
    {
        add(QStringLiteral("."));
        // After the Pyrx table, one blank line follows the page's "." mark.
        if (afterPyrxTable)
            blank();
        bool anyRelay = false;
        for (const RelayCfg& rl : r.relays)
            anyRelay = anyRelay || isSet(rl.enabled);
        if (anyRelay) {
            add(QStringLiteral("RELAY PARAMETERS:"));
            add(dashLine(kWideTable));
            addHeader(relayListHeader());
            add(dashLine(kWideTable));
            // The relay function name for RelayChange, looked up by the record's protocol version,
            // is used in every relay entry of missing.
            const QString changeName = listName(relayFunctionNames(r.protocolVersion), RelayChange);
            for (int n = 1; n <= cfg::kRelayCount; ++n) {
                const RelayCfg& rl = r.relays[n - 1];
                if (!isSet(rl.enabled))
                    continue;
                addRow(assyRelayList(n, r, kept));
                if (rl.cneqp == RelayChange) {
                    // Numbers below 10 get one more blank so the entries line up: "| Relay #3
                    // CNEQP: " and "| Relay #12     CNEQP: " both put CNEQP in the same column.
                    missing += QStringLiteral("| Relay #") + QString::number(n) + (n < 10 ? QStringLiteral(" ") : QString())
                               + QStringLiteral("     CNEQP: ") + changeName + kCrLf;
                }
            }
            endTable(kWideTable);
            blank(2);
        }

        bool anyRtx = false;
        for (const RtxCfg& x : r.rtx)
            anyRtx = anyRtx || isSet(x.enabled);
        if (anyRtx) {
            add(QStringLiteral("ANALOG RETRANSMIT PARAMETERS:"));
            add(dashLine(kWideTable));
            addHeader(rtxListHeader());
            add(dashLine(kWideTable));
            for (int n = 1; n <= cfg::kRtxCount; ++n) {
                if (isSet(r.rtx[n - 1].enabled))
                    addRow(assyRtxList(n, r, ed, kept));
            }
            endTable(kWideTable);
        }
    }

    // ---- page 5 and the machine part ----
    void pageFive()
    {
        add(QStringLiteral("."));
        blank(2);
        add(stars());
        add(QStringLiteral("***                 DO NOT MODIFY THE FILE BEYOND THIS POINT                     ***"));
        add(stars());
        lines << integrityWarningLines();
        add(stars());
        blank();
        add(reportTitle(o));
        lines << versionLines(o);

        // The fixed letters are written in this order, followed by the record's extra letters from
        // getExtraRetrieveLetters.
        const QString letters = QStringLiteral("CDEFGHJTVW") + getExtraRetrieveLetters(r, ed);
        // With saveCalibrationTables off, the K, L and M table lines are written as "IFG = "
        // lines, which openCfgFile keeps but does not read.
        const QString tablePrefix = o.saveCalibrationTables ? QStringLiteral("CFG = ") : QStringLiteral("IFG = ");
        // The lines the file this document came from held and the reader did not take go back
        // as they came, in their places among the record's lines; a line whose place is gone
        // (after a letter no longer written) follows the last of them.
        QList<CfgKeptLine> kept = r.asCame.keptLines;
        // Writes each kept line placed after this letter's line number index, or with orLater
        // after any later number, and holds the rest for later calls. A line recorded after the
        // second K line (index 1) comes out right after it. If only one K line is written now, the
        // call for index 0 has orLater set and takes that line.
        auto keptAfter = [this, &kept](QChar letter, int index, bool orLater) {
            if (kept.isEmpty())
                return;
            QList<CfgKeptLine> later;
            for (const CfgKeptLine& line : std::as_const(kept)) {
                if (line.after == letter && (line.afterIndex == index || (orLater && line.afterIndex > index)))
                    add(line.text);
                else
                    later << line;
            }
            kept = later;
        };
        // Lines that stood before any "CFG = " line carry no letter and come first.
        keptAfter(QChar(), 0, true);
        for (QChar letter : letters) {
            const QStringList group = isTableLetter(letter)
                                          ? tableRecordLines(r, letter, tablePrefix, ed)
                                          : QStringList{QStringLiteral("CFG = ") + encodeCfgString(letter, r, true, 0, ed)};
            for (int i = 0; i < group.size(); ++i) {
                add(group.at(i));
                keptAfter(letter, i, i == group.size() - 1);
            }
            // A letter that writes no lines still places its kept lines where its group would have
            // been.
            if (group.isEmpty())
                keptAfter(letter, 0, true);
        }
        // Whatever is left, the lines placed after letters not written now, ends the file.
        for (const CfgKeptLine& line : std::as_const(kept))
            add(line.text);
    }

    // The edition's alarm count is clamped to the record's alarm array, so the loops never read
    // past r.alarms.
    int alarmCount() const { return std::clamp(ed.alarmCount, 0, int(cfg::kAlarmCount)); }

    const CfgRecord& r;
    const ReportOptions& o;
    const EditionProfile& ed;
    QStringList sourceNames;
    CfgKeptValues kept;
    bool shortFormInTable = false;   // a row of the table being written holds a short form
    bool withModule = false;
    int statusWidth = 63;
    QStringList lines;
    // Entries showing Change, each ended with CR LF, returned with the text.
    QString missing;
};
} // namespace

QString bannerStars()
{
    return stars();
}

QStringList integrityWarningLines()
{
    return {QStringLiteral("***    Any changes made to the configuration parameters below will generate a    ***"),
            QStringLiteral("*** Data Integrity error, leading the configuration program to reject the file.  ***")};
}

QStringList versionLines(const ReportOptions& options)
{
    // The layout in tenths becomes a number with one decimal, so 35 gives "TXT = 3.5". The version
    // is two two-digit parts: 2 and 2 give "VER = 02.02", which openCfgFile reads as 202
    // hundredths and compares with 2 × 100 + 2.
    return {QStringLiteral("TXT = ") + fixedText(options.layoutTenths / 10.0, 1),
            QStringLiteral("VER = ") + twoDigits(options.versionMajor) + QLatin1Char('.') + twoDigits(options.versionMinor)};
}

QStringList tableRecordLines(const CfgRecord& r, QChar letter, const QString& prefix, const EditionProfile& edition)
{
    QStringList out;
    switch (letter.toLatin1()) {
    case 'K':
        // K lines come from each RTD input with a present table within the clamped input count, L
        // lines from installed Pyrx channels with a present table, and M lines from calibrated
        // retransmit outputs. Each line carries its table number n.
        for (int n = 1; n <= std::clamp<int>(r.rtdCount, 0, cfg::kRtdInputCount); ++n) {
            if (isSet(r.rtdTables[n - 1].present))
                out << prefix + encodeCfgString(letter, r, true, n, edition);
        }
        break;
    case 'L':
        for (int n = 1; n <= cfg::kPyrxCount; ++n) {
            if (isSet(r.pyrx[n - 1].installed) && isSet(r.pyrxTables[n - 1].present))
                out << prefix + encodeCfgString(letter, r, true, n, edition);
        }
        break;
    case 'M':
        for (int n = 1; n <= cfg::kRtxCount; ++n) {
            if (isSet(r.rtx[n - 1].calibrated))
                out << prefix + encodeCfgString(letter, r, true, n, edition);
        }
        break;
    default:
        break;
    }
    // The record's items of the letter numbered outside its tables, as they came, on a line of
    // their own.
    const bool unplaced = std::any_of(r.asCame.unplacedItems.cbegin(), r.asCame.unplacedItems.cend(),
                                      [letter](const CfgUnplacedItem& item) { return item.letter == letter; });
    // For any letter with unplaced items, one more line numbered kCfgUnplacedTables carries them
    // all.
    if (unplaced)
        out << prefix + encodeCfgString(letter, r, true, kCfgUnplacedTables, edition);
    return out;
}

QString reportTitle(const ReportOptions& options)
{
    // Upper-cased, so the title reads the same in the page-one banner and above the machine lines.
    return options.productText.toUpper() + QStringLiteral(" CONFIGURATION");
}

ConfigReport buildConfigReport(const CfgRecord& record, const ReportOptions& options)
{
    return ReportBuilder(record, options).build();
}

QList<int> findChangeMarks(const QString& text)
{
    QList<int> marks;
    const QString word = QStringLiteral("Change");
    // Finds every case-sensitive start of "Change", searching on from the end of each match so
    // that matches never overlap: "Change Change" gives 0 and 7.
    qsizetype at = text.indexOf(word, 0, Qt::CaseSensitive);
    while (at >= 0) {
        marks << int(at);
        at = text.indexOf(word, at + word.size(), Qt::CaseSensitive);
    }
    return marks;
}
