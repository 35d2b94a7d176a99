#pragma once
// One input of the KRVSYS0111 unit's auxiliary module (record H, eight fields per input)
// without its editor window: what the editor opens on, the focus rules of its threshold
// boxes, and the apply that checks the values, rewrites the input's nine list lines and
// writes its block.
//
// The packed input word (field 1): bits 0-3 operate relay, bits 4-5 the alarm-time trigger,
// bits 7-10 the associated relay, bits 11 and up the input kind. Bit 6 is no part of the
// word: it is ignored when read and written as 0, as field 3 is.
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

struct Gen1Context;

namespace krv111 {

struct PyrxRange
{
    const char* caption;     // the editor's option
    int kind;                // field 1 / 2048
    qint32 fullScale;        // field 2 (Amps AC: from the full-scale box)
    int multiplier;          // of the thresholds and the hysteresis
    const char* scaleText;   // INPUT SCALE (Amps AC: the box's text + " A AC")
    double highLimit;        // Amps AC: the full scale
    const char* highLimitText;
    double hysteresisLimit;  // Amps AC: the full scale / 10
    const char* hysteresisLimitText;
};
inline constexpr int kPyrxAmpsAc = 10;
inline constexpr int kPyrxDryContact = 6;
// The eleven ranges in the order of the editor's options.
const std::array<PyrxRange, 11>& pyrxRanges();
// "A" (Amps AC), "mA" (the two mA ranges) or "V".
QString pyrxUnitText(int range);
// The range an input of this kind and full scale opens on; -1 when none fits.
int pyrxRangeOf(int kind, qint32 fullScale);

// Trigger as the editor's options number it: 3 None, 2 Daily, 1 Calendar, 0 Both.
int triggerOfWord(qint32 word);
qint32 triggerBits(int altim);

// What the editor shows: texts as typed.
struct PyrxValues
{
    int range = -1;   // -1: no option selected (the apply reads it as the first range)
    QString hi = QStringLiteral("0"), lo = QStringLiteral("0"), hys = QStringLiteral("0");
    QString acAmps;
    QString pickup, dropout;
    int altim = 3;
    int operateRelay = 0;
    int associatedRelay = 0;
};

// The editor's title: "PYRX" and the number in blank-signed form ("PYRX  1").
QString pyrxTitle(int n);
PyrxValues readPyrxInput(const Gen1Context& ctx, int n);

// The focus rules: leaving Low (or High) with high < low + hysteresis gives the other box's
// new text; nothing when the box's text is not a number or the order holds.
std::optional<QString> pyrxHighAfterLow(const QString& hi, const QString& lo, const QString& hys);
std::optional<QString> pyrxLowAfterHigh(const QString& hi, const QString& lo, const QString& hys);

struct PyrxApplyResult
{
    bool oor = false;
    // The input's table items (AC, DC) as the range leaves them; none for the dry contact.
    std::optional<std::pair<bool, bool>> tableItems;
};
// The update of input n: "Error" lines always, messages and oor only for an enabled input
// (its menu item visible); the block is written whatever the checks found, but for a field
// outside its range, or unshown, that was not edited (Krv111Ranges.h).
// judgeAll: every field is checked (the silent rebuilds); else only the fields edited, and an
// update they refuse leaves the document as it was.
PyrxApplyResult applyPyrxInput(Gen1Context& ctx, int n, const PyrxValues& values, bool enabled,
                               const EditedFields& edited = {}, const QList<Krv111OutOfRange>& unshown = {},
                               bool judgeAll = true);
// The fields of input n that an editor opened on a kind and full scale without a range
// cannot show: the word, the full scale and the thresholds; and the message that names them.
QList<Krv111OutOfRange> pyrxUnshownFields(int n);
QString pyrxNoRangeText(const Gen1Context& ctx, int n);
// The editor's note on such an input: the kind, the full scale and the thresholds as they came.
QString pyrxKeptRangeText(const Gen1Context& ctx, int n);

} // namespace krv111
