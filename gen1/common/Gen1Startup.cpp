/*
 * Starts an older-generation program and opens its exchanges with the unit. mainFormLoad prepares
 * the link held in the shared Gen1Context. decodeSettings then copies the command-line settings
 * string into the unit record and the link, and unservedUnitText turns a unit outside ctx.served
 * into the critical box that stops start-up. Later, for each exchange, openComm and connectUnit
 * open the link, ask the unit for its "V" answer and compare its identity with the one stored on
 * the first connect of the run. A settings field that cannot be read is reported through the error
 * handler, and the rest of the string is still read.
 */
#include "gen1/common/Gen1Startup.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "common/record/ProgramSettings.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/RecordLineFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kReceiveTickMs = 50;
const QString kProcedure = QStringLiteral("decodeSettings");

// Reports under the settings source through the shared error handler; the caller then skips only
// the one field, and decoding carries on.
void reportUnreadable(long number, const QString& description)
{
    handleError(kProcedure, ErrorInfo{number, description, QStringLiteral("Settings")});
}

// A numeric field as the conversions of the settings string take it: a whole number text
// (blanks around it allowed) within the field's range; anything else is reported.
bool readableNumber(const QString& text, double lowest, double highest)
{
    bool ok = false;
    const double value = parseDecimal(text, &ok);
    if (!ok || !std::isfinite(value)) {
        reportUnreadable(13, QStringLiteral("Type mismatch"));
        return false;
    }
    // The bounds are half a unit wider, as for a value that is rounded: with the 16-bit range,
    // 32767.4 passes and 32767.5 is an overflow, while -32768.5 still passes.
    if (value < lowest - 0.5 || value >= highest + 0.5) {
        reportUnreadable(6, QStringLiteral("Overflow"));
        return false;
    }
    return true;
}

bool readableInteger(const QString& text)
{
    return readableNumber(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

bool readableBoolean(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    parseDecimal(t, &ok);
    // Blanks around the text are dropped. Any decimal number, or true or false in any case, counts
    // as a boolean; anything else is a type mismatch.
    if (ok || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return true;
    reportUnreadable(13, QStringLiteral("Type mismatch"));
    return false;
}

// One row of the firmware table: a model type and format level pair, and the text naming its
// firmware.
struct FirmwareText
{
    int modelType;
    int level;
    const char* text;
};

// getFirmwareMsg scans the rows in order and takes the first match; a pair listed nowhere gets the
// "not able to identify" text.
const FirmwareText kFirmwareTexts[] = {
    {4, -1, "J4W0101"},
    {4, 0, "J4W0102 or J4W0201"},
    {4, 2, "J4W0103 or J4W0104"},
    {4, 3, "J4W0105"},
    {4, 4, "between J4W0106 and J4W0109"},
    {4, 5, "J4WSYS0201 or J4WSYS0301"},
    {4, 6, "J4WSYS0202 or J4WSYS0302"},
    {5, 4, "J5W0101, J5W0102 or J5W0103"},
    {5, 5, "J5WSYS0201, J5WSYS0301, J5WSYS0204 or J5WSYS0304"},
    {5, 6, "J5WSYS0205 or J5WSYS0305"},
    {6, 1, "J6W0101 or J6W0102"},
    {6, 4, "J6W0103 or J6W0104"},
    {7, 0, "J7W0101 or J7W0203"},
    {7, 2, "J7W0102 or J7W0103"},
    {7, 3, "J7W0104 or J7W0105"},
    {7, 6, "JVWSYS0201 or JVWSYS0301"},
    {3, 6, "JVWSYS0201 or JVWSYS0301"},
    {8, 4, "J8W0102, J8W0103 or J8W0104"},
    {8, 5, "J8WSYS0201, J8WSYS0301, J8WSYS0204 or J8WSYS0304"},
    {8, 6, "J8WSYS0205 or J8WSYS0305"},
    {9, 4, "J9W0101 or J9W0102"},
    {9, 6, "JVWSYS0201 or JVWSYS0301"},
};

void showCritical(const Gen1Context& ctx, const QString& text)
{
    // Once the window is gone, the text is dropped and no box is shown.
    if (ctx.windowGone)
        return;
    myMsgBox(text, MsgBoxFlags::Critical, ctx.programTitle);
}
} // namespace

QString otherUnitText()
{
    return QStringLiteral(
        "The unit that is currently connected to the host computer is different from the one that was initialy connected.\r\n"
        "Please return to the Launch Pad and reconnect.\r\n"
        "This procedure will ensure all commands and configuration parameters are compatible with the currently connected unit.\r\n");
}

// modelNames starts with ten entries, so it can be indexed by model type 0 to 9 before
// mainFormLoad fills it.
Gen1Context::Gen1Context() : modelNames(10)
{
}

bool mainFormLoad(Gen1Context& ctx, const QStringList& arguments)
{
    CommLink& link = ctx.commLink;
    // No busy retries: a port in use is given up at once.
    prepareProgramLink(link, kReceiveTickMs, CommLinkProfile::olderGeneration(), 0);
    // Only a positive minReplyMs overrides the link's minimum time-out; zero keeps the value that
    // prepareProgramLink set.
    if (ctx.minReplyMs > 0)
        link.minTimeoutMs = ctx.minReplyMs;
    // The link counts as disconnected until decodeSettings finds a COM port number or a host.
    link.connected = false;
    link.setProgramTitle(ctx.programTitle);
    // The link's own messages go through myMsgBox, with their flags, title and time-out passed on
    // unchanged.
    link.setMsgBox([](const QString& text, int flags, const QString& title, int timeOutSeconds) {
        return myMsgBox(text, flags, title, timeOutSeconds);
    });
    link.logRx = true;
    link.logTx = true;
    ctx.progress.setCaption(ctx.programTitle);

    bool result = true;
    const QString settings = settingsFromArguments(arguments);
    // An empty settings string means the program was not started from the launch pad, which the
    // else branch tells the user.
    if (!settings.isEmpty()) {
        // The model name that decodeSettings returns is stored beside the model type it read into
        // the same record.
        ctx.unit.modelText = decodeSettings(settings, ctx.unit, link);
        // Started for another line's unit, the program would refuse the very files it saves.
        const QString unserved = unservedUnitText(ctx.served, ctx.unit);
        if (!unserved.isEmpty()) {
            showCritical(ctx, unserved);
            result = false;
        }
    } else {
        showCritical(ctx, QStringLiteral("Use Launch Pad to start the application."));
        result = false;
    }
    // The model names are filled whether start-up succeeded or not.
    ctx.modelNames = gen1ModelNames();
    return result;
}

QString unservedUnitText(const Gen1ServedUnits& served, const UnitInfo& unit)
{
    // An empty list of firmware ranges, or of model types, serves every value. Both must serve the
    // unit for "" to be returned.
    const bool firmwareServed = served.firmware.isEmpty()
                                || std::any_of(served.firmware.begin(), served.firmware.end(), [&](const auto& range) {
                                       return unit.firmware >= range.first && unit.firmware <= range.last;
                                   });
    const bool modelServed = served.modelTypes.isEmpty() || served.modelTypes.contains(unit.modelType);
    if (firmwareServed && modelServed)
        return QString();
    const QStringList names = gen1ModelNames();
    const auto modelName = [&](int type) {
        // QStringList::value gives "" for a type past the end of the list, so unnamed and unknown
        // types both read as "type N".
        const QString name = names.value(type);
        return name.isEmpty() ? QStringLiteral("type ") + QString::number(type) : name;
    };
    // "a, b or c"
    const auto alternatives = [](const QStringList& items) {
        // Zero items give "" and one item gives itself; "a", "b" and "c" give "a, b or c".
        if (items.size() < 2)
            return items.join(QString());
        return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + items.last();
    };
    QStringList firmware, models;
    // A range of one firmware shows one number, any other shows "first to last": the ranges 1..3
    // and 5..5 read "1 to 3 or 5".
    for (const auto& range : served.firmware)
        firmware << (range.first == range.last ? QString::number(range.first)
                                               : QString::number(range.first) + QStringLiteral(" to ") + QString::number(range.last));
    for (int type : served.modelTypes)
        models << modelName(type);

    QString text = QStringLiteral("This program does not serve the unit its settings name: firmware ")
                   + QString::number(unit.firmware) + QStringLiteral(", model ") + modelName(unit.modelType)
                   + QStringLiteral(".\r\nIt serves");
    if (!firmware.isEmpty())
        text += QStringLiteral(" firmware ") + alternatives(firmware);
    // With both lists the text reads "It serves firmware 1 to 3 or 5, model X"; with models only,
    // the comma is left out.
    if (!models.isEmpty())
        text += (firmware.isEmpty() ? QStringLiteral(" model ") : QStringLiteral(", model ")) + alternatives(models);
    return text + QStringLiteral(".\r\nUse Launch Pad to start the application.");
}

QStringList gen1ModelNames()
{
    // The index is the model type: entries 0 to 2 stay empty, and 3 to 9 take the names in order.
    QStringList list(10);
    const char* const names[] = {"RM", "KP", "KPZ", "NVB", "HW", "KP/NVB", "QY"};
    for (int type = 3; type <= 9; ++type)
        list[type] = QString::fromLatin1(names[type - 3]);
    return list;
}

void attachTerminal(Gen1Context& ctx, QWidget* mainWindow)
{
    // The old terminal is destroyed before the new one is built on the same link, so the two never
    // exist at the same time.
    ctx.terminal.reset();
    ctx.terminal = std::make_unique<LazyTerminal>(ctx.commLink, mainWindow);
    ctx.terminal->setTag(ctx.programTitle);
}

QString decodeSettings(const QString& settings, UnitInfo& unit, CommLink& link)
{
    // s holds the parsed values, and field gives the raw CSV text of the numbered field. Each
    // readable check tests that raw text before its parsed value is taken.
    const LaunchSettings s = parseLaunchSettings(settings);
    const auto field = [&](int n) { return getTextFromCsv(settings, n); };

    // The launch pad writes the level letter followed by the edition ("FSTD").
    unit.engMode = s.userLevel == QLatin1String("E");
    unit.factoryMode = unit.engMode || s.userLevel == QLatin1String("F");
    // A field that fails its check leaves the unit's earlier value in place, and the next field is
    // still read.
    if (readableInteger(field(2)))
        unit.modelType = s.modelType;
    if (readableBoolean(field(3)))
        unit.pyrxOption = s.pyrxOption;
    if (readableInteger(field(5)))
        unit.firmware = s.firmwareCode;
    if (readableInteger(field(6)))
        unit.revision = s.revision;
    // The protocol version accepts any finite number within the float range.
    if (readableNumber(field(7), -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()))
        unit.protocolVersion = s.protocolVersion;
    // The unit ID is taken without a check.
    link.unitId = s.unitId;
    if (readableInteger(field(9))) {
        // Port 0 means no COM port: the link stays disconnected unless a host follows in the same
        // string.
        if (s.commPort != 0) {
            link.serialPort().setPortNumber(s.commPort);
            link.connected = true;
        } else {
            link.connected = false;
        }
    }
    // A serial settings text that the port refuses is reported, and the fields after it are still
    // read.
    if (!link.serialPort().setSettingsText(s.serialSettings))
        reportUnreadable(380, QStringLiteral("Invalid property value"));
    // A host wins over a COM port: the unit is reached over TCP, the port number stays.
    link.socket().setHost(s.tcpHost);
    if (!s.tcpHost.isEmpty()) {
        link.connected = true;
        link.tcpMode = true;
    }
    // The TCP port field must lie within 0 to 65535 before the cast to 16 bits.
    if (readableNumber(field(15), 0, 65535))
        link.socket().setPort(static_cast<quint16>(s.tcpPort));
    return s.modelName;
}

bool openComm(Gen1Context& ctx, bool showMessages)
{
    // Waits 50 ms and tries again for as long as the link answers CommRetrying. Any result other
    // than CommOpen ends the loop with false.
    for (;;) {
        // A window that has gone (the program is ending) opens no link, also after a retry's wait.
        if (ctx.windowGone)
            return false;
        switch (ctx.commLink.connectComm(nullptr, showMessages)) {
        case CommOpen:
            return true;
        case CommRetrying:
            ctx.commLink.waitDelayMs(50);
            break;
        default:
            return false;
        }
    }
}

bool connectUnit(Gen1Context& ctx, QString& reply)
{
    reply.clear();
    if (!openComm(ctx, true))
        return false;
    ctx.progress.updateBG(QStringLiteral("Connecting to unit. Please wait ..."), 0, 0);
    // The half-second pause runs while the progress window shows the waiting text, before the
    // first question to the unit.
    ctx.commLink.waitDelayMs(500);

    // The predicate accepts only an answer in which singleAnswerRefusal finds no fault: a V record
    // with at least ctx.identityFields fields, each one a whole number.
    const QString answer = getCfgQ(ctx, QStringLiteral("V"), 500, 3, [&ctx](const QString& v) {
        return singleAnswerRefusal(v, QLatin1Char('V'), ctx.identityFields).isEmpty();
    });
    // Replies that all failed the head check (another unit, noise) are no answer either.
    QString failure = replyFailureText(answer);
    if (failure.isEmpty()) {
        reply = answer;
        // Field 2 of the answer is the unit's identity. The first connect of a run stores it, and
        // every later connect must match it or fails with otherUnitText.
        const QString identity = getTextFromCsv(answer, 2);
        if (ctx.unit.unitIdentity.isEmpty())
            ctx.unit.unitIdentity = identity;
        else if (ctx.unit.unitIdentity != identity)
            failure = otherUnitText();
    }
    if (failure.isEmpty())
        return true;
    // On any failure the link is closed and the progress window unloaded before the single
    // critical box.
    ctx.commLink.closeComm();
    ctx.progress.unload();
    showCritical(ctx, failure);
    return false;
}

void setUnitTime(Gen1Context& ctx)
{
    if (!openComm(ctx, true))
        return;
    // The date and time fields from ctx.now(), as comma-separated numbers without leading zeros.
    const QString now = ctx.now().toString(QStringLiteral("yyyy,M,d,H,m,s"));
    setCfgQ(ctx, QStringLiteral("S"), now, 300, 0);
    // The answer is waited for but never examined, and the link is closed either way.
    ctx.commLink.waitCommReply();
    ctx.commLink.closeComm();
}

QString getFirmwareMsg(int modelType, int level)
{
    // The first row matching both values wins.
    for (const FirmwareText& f : kFirmwareTexts)
        if (f.modelType == modelType && f.level == level)
            return QString::fromLatin1(f.text);
    return QStringLiteral("<not able to identify>");
}
