#include "gen1/configurators/krvsys0111/Krv111Program.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"
#include "gen1/configurators/krvsys0111/Krv111VisibleList.h"

#include <QGuiApplication>

#include <utility>

namespace {
constexpr int kEditorPauseMs = 50;
constexpr qint16 kOpenFile = 1;
constexpr qint16 kResetDefaults = 2;
constexpr qint16 kRetrieve = 10;

// The reading's hourglass gives way to the normal pointer (the question may follow).
void normalPointer()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
}
} // namespace

QString otherModelFileQuestion(const QString& fileModelText, const QString& currentModelText, const QString& verb)
{
    return QStringLiteral("The file you are about to ") + verb + QStringLiteral(" was created for a ") + fileModelText
           + QStringLiteral(" model, which is not the same as the ") + currentModelText
           + QStringLiteral(" model that is currently connected, or was selected in the Launch Pad model "
                            "selection list.")
           + QStringLiteral("\r\n")
           + QStringLiteral("This is not recommended, and should be avoided. Click <Cancel> to abort or <Ok> to ")
           + verb + QStringLiteral(" the file anyway.");
}

Krv111Program::Krv111Program(Gen1Context& ctx) : m_ctx(ctx)
{
    m_ctx.records = krv111RecordLayouts();
    m_ctx.identityFields = kVFieldsRead;
    wait = [this](int ms) { m_ctx.commLink.waitDelayMs(ms); };
    state.channelTitles = ::loadTitles(state.flags, state.ltcFunctionOn);
}

qint32 Krv111Program::wMask(int n) const
{
    return getData1(m_ctx.note.dataString.text(), QStringLiteral("W,"), n);
}

void Krv111Program::setPyrxEnabledMaskFromNote()
{
    // The option window keeps this from its next load on; until then the data string's
    // masks say which inputs are enabled.
    state.pyrxEnabledMask = pyrxEnabledMaskOf(wMask(1), wMask(2));
}

void Krv111Program::followDocument()
{
    // The system window's Apply runs before the option window's, which sets these; from the
    // document before it would drop channel 2's offset of an LTC tank, and another model's
    // title lists would change the title codes.
    state.ltcFunctionOn = state.flags.nvbFlag && getSys(m_ctx.note.dataString, QStringLiteral("G,"), 13) != 0;
    loadTitles();
}

void Krv111Program::followModelRanges()
{
    m_ctx.records.ranges = krv111ModelRanges(state.flags);
}

void Krv111Program::updateSettings()
{
    state.flags = ::updateSettings(m_ctx.unit);
    followModelRanges();
    // Before the first retrieve the model is the one the launch pad chose.
    state.currentModelText = modelText(state.flags);
}

void Krv111Program::loadTitles() { state.channelTitles = ::loadTitles(state.flags, state.ltcFunctionOn); }

bool Krv111Program::beginRebuild(qint16 operation)
{
    if (state.rebuildState != 0)
        return false;
    state.rebuildState = operation;
    return true;
}

void Krv111Program::endRebuild(bool owner)
{
    if (!owner)
        return;
    showText();
    state.rebuildState = 0;
}

void Krv111Program::unloadApplying(void (Krv111Windows::*unload)())
{
    state.applyOnUnload = true;
    (m_windows->*unload)();
    state.applyOnUnload = false;
}

void Krv111Program::FileNew(bool defaults)
{
    ConfigNote& note = m_ctx.note;
    if (defaults) {
        note.dataString.setText(krv111DefaultDataString());
        note.settingList.setText(krv111DefaultSettingList(state.flags.kpFlag, state.flags.nvbFlag));
        note.savedCopy = note.dataString.text();
        setPyrxEnabledMaskFromNote();
    }
    // The document is built as an opened one is, from its data string through every window
    // and editor: a new document saved and opened again reads the same.
    followDocument();
    const bool owner = beginRebuild(kResetDefaults);
    // An opened file's values out of range were named by the open.
    RangeBoxGathering boxes(kDocumentOutOfRange, m_ctx.quietRangeBoxes);
    // Nothing waits for the screen here: the editors run without pauses.
    const auto pause = std::exchange(wait, [](int) {});
    state.applyOnUnload = true;
    rebuildWindows(&Krv111Windows::loadSystemWindow, &Krv111Windows::loadTransformerWindow);
    wait = pause;
    endRebuild(owner);
    boxes.show();
}

void Krv111Program::titUpdate()
{
    // After the user's Apply of the system window, what its rebuild finds is named in one box.
    RangeBoxGathering boxes(kDocumentOutOfRange);
    state.applyOnUnload = true;
    m_windows->loadOptionWindow();
    unloadApplying(&Krv111Windows::unloadOptionWindow);
    state.showForms = false;
    for (int n = 1; n <= 12; ++n) {
        m_windows->runEditorSilently(Krv111Windows::Editor::Alarm, n);
        wait(kEditorPauseMs);
    }
    for (int n = 1; n <= 3; ++n) {
        m_windows->runEditorSilently(Krv111Windows::Editor::Retransmit, n);
        wait(kEditorPauseMs);
    }
    state.showForms = true;
    boxes.show();
}

void Krv111Program::upd()
{
    rebuildWindows(&Krv111Windows::systemWindowFromNote, &Krv111Windows::transformerWindowFromNote);
}

void Krv111Program::rebuildWindows(void (Krv111Windows::*loadSystem)(), void (Krv111Windows::*loadTransformer)())
{
    (m_windows->*loadSystem)();
    unloadApplying(&Krv111Windows::unloadSystemWindow);
    if (state.flags.kpFlag) {
        (m_windows->*loadTransformer)();
        unloadApplying(&Krv111Windows::unloadTransformerWindow);
    }
    state.layoutUpgraded = false;
    rebuildInputsAndRelays();
}

void Krv111Program::rebuildInputsAndRelays()
{
    state.showForms = false;
    for (int n = 1; n <= 8; ++n) {
        m_windows->runEditorSilently(Krv111Windows::Editor::Pyrx, n);
        wait(kEditorPauseMs);
    }
    updateMnuTable();
    for (int n = 1; n <= 12; ++n) {
        m_windows->runEditorSilently(Krv111Windows::Editor::Relay, n);
        wait(kEditorPauseMs);
    }
    state.showForms = true;
}

bool Krv111Program::takeUnitModel(const QString& vAnswer)
{
    state.flags = modelFlagsOfV(vAnswer);
    followModelRanges();
    const QString text = modelText(state.flags);
    if (text == state.currentModelText)
        return false;
    state.currentModelText = text;
    if (modelMenusChanged)
        modelMenusChanged(modelMenus());
    return true;
}

void Krv111Program::rebuildAfterRetrieve()
{
    // The unit's model may differ from the document's before: its full list is rebuilt from
    // the model's own, as an opened file's is, so that the retrieved document saved and
    // opened again reads the same.
    m_ctx.note.settingList.setText(krv111DefaultSettingList(state.flags.kpFlag, state.flags.nvbFlag));
    setPyrxEnabledMaskFromNote();
    followDocument();
    const bool owner = beginRebuild(kRetrieve);
    m_windows->systemWindowFromNote();
    unloadApplying(&Krv111Windows::unloadSystemWindow);
    rebuildInputsAndRelays();
    if (state.flags.kpFlag) {
        m_windows->transformerWindowFromNote();
        unloadApplying(&Krv111Windows::unloadTransformerWindow);
    }
    endRebuild(owner);
}

void Krv111Program::updateMnuTable()
{
    std::array<qint32, 8> kinds{};
    // Only inputs 4 to 8, and inputs 1 to 3 used as general inputs, are read by kind.
    for (int i = 0; i < 8; ++i)
        kinds[i] = getSys(m_ctx.note.dataString, QStringLiteral("H,"), 8 * i + 1);
    const std::array<bool, 16> items =
        // Without windings inputs 1 to 3 are general-purpose inputs, whatever W3 holds.
        pyrxTableItems(state.flags, m_ctx.commLink.connected,
                       !state.flags.pyrxPresent ? 0 : state.flags.kpFlag ? wMask(3) : wMask(3) | (7 << 13), kinds);
    if (tableItemsChanged)
        tableItemsChanged(items);
}

void Krv111Program::showText()
{
    VisibleListInput in;
    in.fullList = m_ctx.note.settingList.text();
    in.w1 = wMask(1);
    in.w2 = wMask(2);
    in.w3 = wMask(3);
    in.flags = state.flags;
    in.ltcFunctionOn = state.ltcFunctionOn;
    in.pyrxEnabledMask = state.pyrxEnabledMask;
    const VisibleList out = buildVisibleList(in);
    state.visibleList = out.text;
    state.sLine = out.sLine;
    if (visibleListChanged)
        visibleListChanged();
}

void Krv111Program::showTextWhenFree()
{
    if (state.rebuildState == 0)
        showText();
}

void Krv111Program::takeChannel2FromChannel3Fields()
{
    // A KPZ configuration keeps channel 3 "Off" (its only title): channel 3's fields naming a
    // title hold channel 2 where channel 2's own title and offset are empty, as files of KPZ
    // units that kept it there do. Channel 3's title 1 is the default of every KPZ document,
    // so a file whose channel 2 is set opens as it was saved.
    NoteBox& data = m_ctx.note.dataString;
    const QString g = QStringLiteral("G,");
    const qint64 g1 = getSys(data, g, 1);
    if (!state.flags.kpFlag || !state.flags.kpzFlag || g1 == 0)
        return;
    if (getSys(data, g, 15) != 0 || getSys(data, g, 7) != 0)
        return;
    // Derived only from values in their ranges: one outside stays where it is, and is named.
    const QString text = data.text();
    for (const Krv111OutOfRange& v : krv111OutOfRange(text, m_ctx.records))
        if (v.key == FieldKey{QLatin1Char('G'), 1} || v.key == FieldKey{QLatin1Char('G'), 8})
            return;
    setSys(data, m_ctx.cfgLevel, g, QString::number(g1 - 1), 15);
    setSys(data, m_ctx.cfgLevel, g, QString::number(getSys(data, g, 8)), 7);
}

qsizetype Krv111Program::checkFileVersion(const QString& text, QString& refusal)
{
    refusal.clear();
    const QString contents = fileContentsRefusal(text);
    if (!contents.isEmpty()) {
        refusal = fileRefusalText(contents);
        return 0;
    }
    if (!text.contains(QChar(kKrv111Separator))) {
        // Another line's file, unless its records are this program's.
        const FileVersion v = detectFileVersion(text, m_ctx.unit.modelType);
        const QString data = v.separator > 0 ? text.left(v.separator - 1) : text;
        if (!dataStringRefusal(data, krv111FileLayouts()).isEmpty()) {
            refusal = fileNotCompatibleText(m_ctx.unit, m_ctx.modelNames, v.modelType, v.level);
            return 0;
        }
        return ::checkFileVersion(text, m_ctx.unit, m_ctx.cfgLevel, m_ctx.modelNames, refusal);
    }
    int modelType = 0;
    const qsizetype result = checkOpenFile(text, modelType, refusal);
    if (!refusal.isEmpty() || (modelType == m_ctx.unit.modelType && m_ctx.cfgLevel == 6))
        return result;
    refusal = fileNotCompatibleText(m_ctx.unit, m_ctx.modelNames, modelType, 6);
    return 0;
}

qsizetype Krv111Program::checkOpenFile(const QString& text, int& modelType, QString& refusal)
{
    const Krv111FileText file = readKrv111FileText(text);
    if (!file.refusal.isEmpty()) {
        refusal = fileRefusalText(file.refusal);
        return 0;
    }
    const bool owner = beginRebuild(kOpenFile);
    normalPointer();
    state.layoutUpgraded = true;
    const QString previousFileModel = state.fileModelText;
    // Nothing of the file is taken over, and no later rebuild may read the alarms with the
    // older layout's source numbers.
    const auto refuse = [&]() -> qsizetype {
        state.layoutUpgraded = false;
        state.fileModelAccepted = false;
        state.fileModelText = previousFileModel;
        if (owner)
            state.rebuildState = 0;
        normalPointer();
        return 0;
    };

    if (file.layout == Krv111Layout::Oldest) {
        // Such a file names no model: it opens as the program's own.
        modelType = m_ctx.unit.modelType;
    } else {
        if (!file.modelKnown)
            return refuse();
        modelType = file.modelType;
        state.fileModelText = file.fileModelText;
        state.layoutUpgraded = file.twoMasks;
        state.fileModelAccepted = false;
        if (state.currentModelText != state.fileModelText) {
            const int answer = myMsgBox(otherModelFileQuestion(state.fileModelText, state.currentModelText),
                                        MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2,
                                        QStringLiteral("WARNING"));
            if (answer != MsgBoxResult::Ok)
                return refuse();
            state.fileModelAccepted = true;
        }
        state.flags = file.flags;
        followModelRanges();
        if (modelMenusChanged)
            modelMenusChanged(modelMenus());
    }

    ConfigNote& note = m_ctx.note;
    note.dataString.setText(file.dataString);
    note.settingList.setText(krv111DefaultSettingList(state.flags.kpFlag, state.flags.nvbFlag));
    setPyrxEnabledMaskFromNote();
    followDocument();
    takeChannel2FromChannel3Fields();
    m_ctx.unit.modelType = static_cast<qint16>(modelType);
    // The file's values out of the ranges of its model are named once, after the open; what
    // only the rebuild finds, in one box of its own.
    RangeBoxGathering boxes(kFileOutOfRange, !outOfRangeValues(file.dataString, m_ctx.records).isEmpty());
    upd();
    updateMnuTable();
    endRebuild(owner);
    boxes.show();
    normalPointer();
    return -1;
}
