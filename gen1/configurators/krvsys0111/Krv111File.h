#pragma once
// This configurator's file after its separator byte 250: the S line that names the model,
// and the three older layouts an opened file may have (the oldest, with its setting list
// behind the separator; a five-field S line; a W record of two masks), brought up to the
// present record set. No widgets, no questions: the program asks and takes over.
#include "gen1/common/RecordLayouts.h"
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include <QString>

inline constexpr char16_t kKrv111Separator = 250;

enum class Krv111Layout { Present, FiveFieldSLine, Oldest };

// The records this program reads, in retrieve order (C, D, E, F, G, H, W, J), with the field
// counts of the present layout and the ranges of Krv111Ranges.h (record F's with windings).
RecordLayouts krv111RecordLayouts(bool windings = true);
// The same with the counts of the older layouts a file may hold until its upgrade: G 14,
// F 19, H 40 and W 2.
RecordLayouts krv111FileLayouts();

struct Krv111FileText
{
    // Why the file cannot be taken ("" when it can): a line that is no record of either
    // layout, an upgrade of a record that has not its older count, or a record left without
    // its present count. The rest is then as far as it was read.
    QString refusal;
    Krv111Layout layout = Krv111Layout::Present;
    bool twoMasks = false;        // W held two masks: H got three blocks, W its third mask
    QString dataString;           // the records, upgraded
    QString sLine;                // without its line end ("" for the oldest layout)
    bool modelKnown = false;      // the S line names a model (not for the oldest layout)
    QString fileModelText;        // "KPZ with PYRX" and so on
    int modelType = 0;
    ModelFlags flags;             // the model of the file (all of it only when modelKnown)
};

// text holds the byte 250. Each upgrade is made only to a record of its older field count.
Krv111FileText readKrv111FileText(const QString& text);

// The model of an S line's fields 1 to 3 (five-field line: zero or not) or 1 to 7 (present
// line: the exact values): its text without " with PYRX" and its type; false when no rule
// matches.
bool modelOfFiveFieldSLine(qint32 f1, qint32 f2, qint32 f3, QString& text, int& modelType);
bool modelOfSLine(const qint32 (&fields)[8], QString& text, int& modelType);

// Record-line edits of the upgrades. Each finds its record by the letter at a line start.
QString appendToRecord(const QString& data, QChar letter, const QString& fields);
QString prependToRecord(const QString& data, QChar letter, const QString& fields);
// The W line taken out and put last, with its third mask and CR LF.
QString moveWLineLast(const QString& data);

// Three default module input blocks, put in front of the file's five.
inline const QString kThreePyrxBlocks = QStringLiteral(
    "0,1500,0,10,900,600,0,0,0,1500,0,10,900,600,0,0,0,1500,0,10,900,600,0,0,");
inline const QString kThirdWMask = QStringLiteral("8331263,");
inline const QString kNewFFields = QStringLiteral("1000,1000,1000,50,50,50,");
