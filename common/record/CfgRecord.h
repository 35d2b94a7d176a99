#pragma once
// The complete configuration of one current-generation unit as the programs hold it in
// memory. A plain value type: copies are whole-record assignments, so editors and
// calibration windows can work on a copy and write it back.
//
// Type words: Integer = qint16, Long = qint32, Single = float. A flag is a qint16 that is
// 0 (false) or -1 (true). Temperatures are tenths of a degree Celsius unless noted.
// Numeric sentinels: -1 default, -2 change (required, not yet set), -3 not applicable.
// Array indexes are 0-based; item numbers on the wire are 1-based.
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <utility>

namespace cfg {
constexpr int kRelayCount = 12;
constexpr int kAlarmCount = 24;
constexpr int kPyrxCount = 8;
constexpr int kRtxCount = 3;
constexpr int kWindingCount = 3;
constexpr int kRtdInputCount = 3;
constexpr int kInputFunctionCount = 4;   // RTD inputs 1..3 and one spare
constexpr int kRtdPoints = 14;
constexpr int kPyrxPoints = 8;
constexpr int kScheduleCount = 4;
constexpr int kTriggerCount = 4;
constexpr int kSourceListSize = 33;      // SourceCode 0..25 and spares 26..32
constexpr int kSourceCodeCount = 26;     // SourceCode 0..25
constexpr int kCoolingStages = 6;
constexpr int kPeakValleySlots = 12;
constexpr int kPyrxControlFlags = 5;

constexpr qint16 kTrue = -1;
constexpr qint16 kFalse = 0;

// Sentinels in numeric fields.
constexpr qint32 kDefault = -1;
constexpr qint32 kChange = -2;
constexpr qint32 kNotApplicable = -3;
} // namespace cfg

// Model types of the current generation (10 is only a firmware-table answer).
enum ModelType : qint16 {
    ModelNone = 0,
    ModelRM = 3,
    ModelKP = 4,
    ModelKPZ = 5,
    ModelNVB = 6,
    ModelHW = 7,
    ModelKPNVB = 8,
    ModelQY = 9,
    ModelJVW = 10,
};

// What alarms, retransmit outputs, relays and the monitor watch. Index into the source
// flag lists, status.present and the source-name list.
enum SourceCode : qint16 {
    SrcChannel1 = 0,
    SrcWinding1Temp = 1,
    SrcWinding2Temp = 2,
    SrcWinding3Temp = 3,
    SrcHottestWinding = 4,
    SrcWinding1Current = 5,
    SrcWinding2Current = 6,
    SrcWinding3Current = 7,
    SrcHighestCurrent = 8,
    SrcChannel2 = 9,
    SrcChannel3 = 10,
    SrcDifferentialTemp = 11,
    SrcDeviationTemp = 12,
    SrcPyrxAux1 = 13,          // 13..20: Pyrx aux inputs 1..8
    SrcPyrxAux8 = 20,
    SrcNone = 21,
    SrcSensorFailure = 22,
    SrcWinding1Lol = 23,       // 23..25: winding loss of life
    SrcWinding2Lol = 24,
    SrcWinding3Lol = 25,
};

// Order of the trigger flags and of the schedules.
enum AlarmTrigger : qint16 {
    TriggerDaily = 0,
    TriggerWeekly = 1,
    TriggerMonthly = 2,
    TriggerCalendar = 3,
};

// Cooling stages indexing a winding's rating and gradient.
enum CoolingStage : qint16 {
    StageONAN = 0,
    StageONAF = 1,
    StageOFAN = 2,
    StageOFAF = 3,
    StageODAN = 4,
    StageODAF = 5,
};

// Flags of one Pyrx channel in the control array, in this order.
enum PyrxControlFlag : int {
    PyrxInstalled = 0,
    PyrxEnabled = 1,
    PyrxCurrentInput = 2,
    PyrxWta = 3,
    PyrxOnboardCt = 4,
};

using TriggerFlags = std::array<qint16, cfg::kTriggerCount>;
using SourceFlags = std::array<qint16, cfg::kSourceListSize>;

struct RelayCfg
{
    qint16 enabled = 0;
    qint16 coil = 0;    // normal coil status: true "Energized"
    qint16 check = 0;   // relay check
    qint16 seqnc = 0;   // relay sequencing
    qint16 sneff = 0;   // sensor-failure effect: true "Energized"
    qint16 cneqp = 0;   // connected equipment, RelayFunction (15 Change)
    qint16 value = 0;   // number after the bit word in the D record
    bool operator==(const RelayCfg&) const = default;
};

struct AlarmCfg
{
    qint16 enabled = 0;
    qint16 setback = 0;
    qint16 sFail = 0;
    qint16 Source = 0;  // SourceCode
    TriggerFlags trigger{};
    qint32 Setpoint = 0;
    qint32 hyst = 0;
    qint16 oprat = 0;   // operated relay 1..12, 0 none
    qint32 Pickup = 0;  // seconds
    qint32 Dropoff = 0; // seconds
    qint32 reserved = 0;
    bool operator==(const AlarmCfg&) const = default;
};

struct PyrxChannelCfg
{
    qint16 installed = 0;
    qint16 enabled = 0;
    qint16 currentInput = 0;
    qint16 wta = 0;
    qint16 onboardCt = 0;
    qint16 InputType = 0; // PyrxInputType
    qint16 Assoc = 0;     // associated relay 1..12 or 0
    TriggerFlags trigger{};
    qint16 oprat = 0;
    qint32 ScaleVal = 0;
    qint32 hyst = 0;
    qint32 lothr = 0;
    qint32 hithr = 0;
    qint32 Pickup = 0;
    qint32 Dropoff = 0;
    qint32 reserved = 0;
    bool operator==(const PyrxChannelCfg&) const = default;
};

struct RtxCfg
{
    qint16 enabled = 0;
    qint16 Source = 0;    // SourceCode
    qint16 Zero_uA = 0;
    qint16 Full_uA = 0;
    qint32 Zero_Read = 0;
    qint32 Full_Read = 0;
    float calFactorA = 0.0f;
    float calFactorB = 0.0f;
    qint16 calibrated = 0;
    bool operator==(const RtxCfg&) const = default;
};

struct WindingCfg
{
    qint32 maxCurrent = 0;  // amperes
    qint32 ctPrimary = 0;   // amperes
    qint32 ctSecondary = 0; // tenths of an ampere
    std::array<qint32, cfg::kCoolingStages> rating{};   // hundredths of MVA
    std::array<qint32, cfg::kCoolingStages> gradient{}; // tenths of a degree
    bool operator==(const WindingCfg&) const = default;
};

struct RtdInput
{
    qint32 offset = 0;     // tenths of a degree
    qint16 calPoints = 0;
    bool operator==(const RtdInput&) const = default;
};

struct RtdTable
{
    std::array<qint32, cfg::kRtdPoints> x{};
    std::array<qint32, cfg::kRtdPoints> y{};
    qint16 userTable = 0;
    qint16 present = 0;
    bool operator==(const RtdTable&) const = default;
};

struct PyrxTable
{
    std::array<qint32, cfg::kPyrxPoints> a{};
    std::array<qint32, cfg::kPyrxPoints> b{};
    std::array<qint32, cfg::kPyrxPoints> c{};
    std::array<qint32, cfg::kPyrxPoints> d{};
    qint16 userTable = 0;
    qint16 present = 0;
    bool operator==(const PyrxTable&) const = default;
};

struct AlarmTimeCfg
{
    qint16 enabled = 0;
    qint16 startDay = 0;
    qint16 startMonth = 0;
    qint16 startHour = 0;
    qint16 startMinute = 0;
    qint16 stopDay = 0;
    qint16 stopMonth = 0;
    qint16 stopHour = 0;
    qint16 stopMinute = 0;
    bool operator==(const AlarmTimeCfg&) const = default;
};

struct PeakValleyRecord
{
    qint16 year = 0;
    qint16 month = 0;
    qint16 day = 0;
    qint16 hour = 0;
    qint16 minute = 0;
    qint16 second = 0;
    qint32 value = 0;
    bool unreadable = false;   // the unit sent a value that is no number a Long holds
    bool operator==(const PeakValleyRecord&) const = default;
};

struct WindingEngValues
{
    float engValue1 = 0.0f; // received number / 100
    float engValue2 = 0.0f;
    qint32 engLong1 = 0;
    qint32 engLong2 = 0;
    qint32 engLong3 = 0;
    bool operator==(const WindingEngValues&) const = default;
};

// Live status of a connected unit (B, b, R and w records); only the monitor reads it.
struct UnitStatus
{
    std::array<float, cfg::kSourceListSize> present{};
    // The unit sent a present value that is no whole number a Single holds exactly; its
    // present entry is then 0 and means nothing.
    std::array<bool, cfg::kSourceListSize> presentUnreadable{};
    std::array<PeakValleyRecord, cfg::kPeakValleySlots> peaks{};
    std::array<PeakValleyRecord, cfg::kPeakValleySlots> valleys{};
    std::array<qint16, cfg::kRelayCount> relayState{};
    std::array<qint16, cfg::kRelayCount> relayAlarmed{};
    std::array<double, cfg::kRelayCount> relayTimes{}; // days
    std::array<WindingEngValues, cfg::kWindingCount> windingValues{};
    bool operator==(const UnitStatus&) const = default;
};

// The N record, carried without interpretation.
struct NRecordData
{
    qint32 number1 = 0;
    qint32 number2 = 0;
    QString text1;
    QString text2;
    qint32 number3 = 0;
    qint32 number4 = 0;
    qint32 number5 = 0;
    qint32 number6 = 0;
    bool operator==(const NRecordData&) const = default;
};

// An item of a record string whose number lies outside its table (relay 13 of a D record,
// alarm 13 of an edition with 12 alarms, RTD table 4 of a K record). It has no place among the
// record's items, so the record keeps it as it came: it is named as a value outside its range,
// holds the Send and is written back to a configuration file, until a string of its letter is
// read again (a file's table line of K, L or M replaces only an item of its own number).
struct CfgUnplacedItem
{
    CfgUnplacedItem() = default;
    CfgUnplacedItem(QChar itemLetter, int itemField, QList<qint64> itemFields, QStringList itemTexts = {})
        : letter(itemLetter), field(itemField), fields(std::move(itemFields)), texts(std::move(itemTexts))
    {
    }

    QChar letter;
    int field = 0;           // the field of its number in the string it came in (1: after the letter)
    QList<qint64> fields;    // its whole-number fields as they came, its number first
    QStringList texts;       // then its other fields as they came: M's two factors, a file's K or L marker
    // The text of a whole-number field that did not come in its plain form, by its index in
    // fields ("" or missing: its number's plain form).
    QStringList fieldTexts;
    bool operator==(const CfgUnplacedItem&) const = default;
};

// A number of a record string that the record field it fills cannot hold as it came (a relay
// value of 99999 in an Integer, a minute of day of 1440 that no time of day is): the field
// holds `placeholder` in its place, and while it still does the number goes back as it came.
// Named by its place: the item's number (0 before a letter's items, -1 after them) and the
// field within the item (0 its number) or within the part of the string.
//
// A field whose text was not the plain form of the number it was read as (" 700", "700.0",
// "1x0" read as 1) is kept the same way with its text: while the field holds its placeholder
// the text goes back as it came.
struct CfgKeptNumber
{
    QChar letter;
    int item = 0;
    int field = 0;
    qint64 value = 0;
    qint64 placeholder = 0;
    QString text;   // the field as it came when that was not the plain form of value; else ""
    int at = 0;     // its field in the string it came in (1: the field after the letter)
    bool operator==(const CfgKeptNumber&) const = default;
};

// The fields a record string held after the last field of its layout, kept as they came and
// written after the layout's fields, each ended by "," ("5,x," for two).
struct CfgExtraFields
{
    QChar letter;
    QString fields;
    int count = 0;
    bool operator==(const CfgExtraFields&) const = default;
};

// A line of a configuration file's machine part that the reader does not take: an "IFG = "
// line, a calibration table written with "Save Calibration Tables on file" unchecked. It never
// becomes a table of the record, but the document it came with writes it back as it came, in
// its place: after the "CFG = " line number afterIndex (0 the first) of letter after among
// the file's lines of that letter, or before every "CFG = " line when after is null.
struct CfgKeptLine
{
    QString text;      // the whole line as it came, its head included
    QChar after;
    int afterIndex = 0;
    // The letter of the record string the line carries (the character after its head).
    QChar letter() const { return text.size() > 6 ? text.at(6) : QChar(); }
    bool operator==(const CfgKeptLine&) const = default;
};

// The record as it came from a unit or a file, in what its fields do not hold: the bits of
// the bit words outside every field (CfgBitWords), the flags that came as numbers other than
// 0 and 1 (cfgFlagField), the items numbered outside their tables, the numbers no field holds
// and the shape of the strings that carried them. It belongs to the configuration it came
// with: a record set to a model's defaults (setModel) replaces it whole, with nothing kept.
struct CfgAsCame
{
    std::array<quint32, cfg::kAlarmCount> alarmBits{};
    std::array<quint32, cfg::kRelayCount> relayBits{};
    std::array<quint32, cfg::kRtxCount> rtxBits{};
    std::array<quint32, cfg::kPyrxCount> pyrxBits{};
    quint32 optionBits = 0;          // of the V record's option word
    quint32 transformerBits = 0;     // of the F record's bit word
    quint32 systemBits = 0;          // of the G record's bit word
    // Flags as they came (cfgFlagField): V's installed, J's schedules' enabled, W's flags.
    std::array<qint32, cfg::kPyrxCount> pyrxInstalledKept{};
    std::array<qint32, cfg::kScheduleCount> scheduleEnabledKept{};
    std::array<qint32, cfg::kSourceListSize> sourceEnabledKept{};
    std::array<qint32, cfg::kSourceListSize> sourceDisplayedKept{};
    // W's flag counts as they came when they hold more flags than the edition writes (0: none).
    int sourceEnabledCount = 0;
    int sourceDisplayedCount = 0;
    // Module channels 1 to 3 whose enabled bit came clear in H and which W's read set enabled
    // (its source lists, and the current-input rule: winding k's current enabled): H writes the
    // bit clear, as it came, while the channel stays enabled and no window changed what the
    // rule ties to it (the module, winding k's current, the channel's enabled and current flags).
    std::array<bool, cfg::kPyrxCount> pyrxEnabledByRule{};
    QList<CfgUnplacedItem> unplacedItems;   // in the order they came
    // For a letter that came with an unplaced item, or without an item of some slot of its
    // table, its item numbers in the order they came: its line goes back in that order, with
    // no item for a slot the string did not hold (but one a window has changed since).
    QList<std::pair<QChar, QList<qint64>>> itemOrders;
    QList<CfgKeptNumber> numbers;
    QList<CfgExtraFields> extraFields;   // one entry a letter that came with more fields than its layout
    // The file's "IFG = " lines in the order they came. A record that takes the unit's
    // tables of a letter (a calibration read) drops those of that letter.
    QList<CfgKeptLine> keptLines;
    bool operator==(const CfgAsCame&) const = default;
};

struct EditionProfile;

// Fresh records are zeroed; setModel fills the defaults of a model type.
struct CfgRecord
{
    qint16 firmwareCode = 0;
    qint16 revision = 0;
    qint16 modelType = 0;
    qint16 modelKP = 0;
    qint16 modelKPZ = 0;
    qint16 modelHW = 0;
    qint16 modelQY = 0;
    qint16 modelNVB = 0;
    qint16 pyrxOption = 0;
    qint16 relayMapOption = 0;
    qint16 dnp3Option = 0;
    qint16 modbusOption = 0;
    qint16 quovOption = 0;
    qint16 quovMultiOption = 0;
    qint16 ilaOption = 0;
    qint16 rtdCount = 0;
    qint32 firmwareGeneration = 0;
    std::array<RelayCfg, cfg::kRelayCount> relays{};
    std::array<AlarmCfg, cfg::kAlarmCount> alarms{};
    std::array<PyrxChannelCfg, cfg::kPyrxCount> pyrx{};
    std::array<RtxCfg, cfg::kRtxCount> rtx{};
    qint16 wtaIeee = 0;
    qint16 fluidType = 0;
    qint16 windingType = 0;
    qint32 fluidCapacity = 0;       // US gallons
    qint32 coreCoilWeight = 0;      // hundredths of US tons
    qint32 endOfLife = 0;           // hours
    qint32 initialExpendedLife = 0; // hours
    std::array<WindingCfg, cfg::kWindingCount> windings{};
    qint32 moduleReserved = 0;
    qint32 moduleWord = 0;
    qint32 userPassword = 0;
    qint16 statusChanged = 0;
    qint16 ltcFunction = 0;
    qint16 displayFlash = 0;
    qint16 displayConserver = 0;
    qint16 operatorSetup = 0;
    qint16 scale250 = 0;
    std::array<RtdInput, cfg::kRtdInputCount> rtdInputs{};
    std::array<qint16, cfg::kInputFunctionCount> inputFunction{};
    std::array<RtdTable, cfg::kRtdInputCount> rtdTables{};
    std::array<PyrxTable, cfg::kPyrxCount> pyrxTables{};
    qint32 stepSize = 0;            // hundredths of a degree
    qint32 initialDifferential = 0;
    qint32 delayTime = 0;           // seconds
    qint16 autoDelay = 0;
    qint16 pvHourly = 0;
    qint16 daylightSaving = 0;
    std::array<AlarmTimeCfg, cfg::kScheduleCount> schedules{};
    qint32 setbackTemperature = 0;
    qint32 setbackCurrent = 0;      // amperes
    qint16 setbackStartDay = 0;
    qint16 setbackStartMonth = 0;
    qint16 setbackStartHour = 0;
    qint16 setbackStartMinute = 0;
    qint16 setbackStopDay = 0;
    qint16 setbackStopMonth = 0;
    qint16 setbackStopHour = 0;
    qint16 setbackStopMinute = 0;
    SourceFlags sourceEnabled{};
    SourceFlags sourcePossible{};
    SourceFlags sourceDisplayed{};
    float protocolVersion = 0.0f;
    QString date;
    QString notes;
    QString identification;
    QString modelName;
    UnitStatus status;
    NRecordData nRecord;
    CfgAsCame asCame;


    bool operator==(const CfgRecord&) const = default;
};

// A flag as the record keeps it.
constexpr qint16 cfgFlag(bool value) { return value ? cfg::kTrue : cfg::kFalse; }

// A flag field of a record string (any number but 0 reads as true) keeps the number it came
// as when that is neither 0 nor 1 (cfgFlagKept; else 0), and is written as that number while
// it still reads true, else as 1 or 0: a flag of 5 goes back as 5 until it is changed.
constexpr qint32 cfgFlagKept(qint64 asCame) { return asCame == 0 || asCame == 1 ? 0 : qint32(asCame); }
constexpr qint64 cfgFlagField(qint16 flag, qint64 kept)
{
    return kept != 0 && flag != 0 ? kept : (flag != 0 ? 1 : 0);
}

// Drops the kept file lines (CfgAsCame::keptLines) that carry a record string of letter:
// the record's tables of that letter are now the unit's, not the file's.
void dropKeptLines(CfgRecord& record, QChar letter);

// The tables of letter (K: the RTD tables, L: the module's) and what came with them as it came,
// from read into record, which keeps everything else; the file lines of that letter go.
// A calibration read takes the unit's tables and nothing of the identity it read with them.
void takeTablesOf(CfgRecord& record, const CfgRecord& read, QChar letter);

// Fills the record with the defaults of model type 3..9. Keeps firmwareCode, revision and
// protocolVersion unless firmwareCode is 0, and keeps the module options, the table
// points, userPassword, modelName and the status block; keeps nothing as it came (asCame is
// replaced whole). now stamps the record's date.
void setModel(int type, CfgRecord& record, const QDateTime& now = QDateTime::currentDateTime());
// The same for an edition: its newest firmware for a fresh record, its alarm count (alarms
// beyond it are reset to zero), its source lists, and the insulation-life values only where
// the edition has them.
void setModel(int type, CfgRecord& record, const EditionProfile& edition,
              const QDateTime& now = QDateTime::currentDateTime());

// Number of RTD inputs of a model type: RM and KP 1; KPZ, NVB and HW 2; KP/NVB and QY 3;
// anything else 0.
qint16 getRtdCount(int modelType);

// The model type the five model flags describe; 0 when HW and QY are both set.
qint16 getModelType(const CfgRecord& record);

// The record's date text: month/day/year and the time with AM/PM, "3/7/2024 2:05:09 PM".
QString cfgDateText(const QDateTime& when);
