#pragma once
// The KRVSYS0111 configurator's procedures without widgets: its state (model flags, channel
// titles, rebuild state, the visible list and the S line) and the rebuilds of the document
// (FileNew, titUpdate, upd, updateMnuTable, showText), the program's file check and
// checkOpenFile. The windows and item editors the rebuilds run are reached through
// Krv111Windows, whose defaults do nothing; the main window follows the state through hooks.
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include <QString>
#include <array>
#include <functional>

struct Gen1Context;

// The windows and editors a rebuild loads, applies and releases without showing them.
class Krv111Windows
{
public:
    enum class Editor { Alarm, Retransmit, Pyrx, Relay };
    virtual ~Krv111Windows() = default;

    // frmSys4: load, reload from the note (frmini), unload (applies while applyOnUnload).
    virtual void loadSystemWindow() {}
    virtual void systemWindowFromNote() {}
    virtual void unloadSystemWindow() {}
    // frmTrans1, the same three steps.
    virtual void loadTransformerWindow() {}
    virtual void transformerWindowFromNote() {}
    virtual void unloadTransformerWindow() {}
    // frmPyrxOption: load and unload.
    virtual void loadOptionWindow() {}
    virtual void unloadOptionWindow() {}
    // An item editor opened for item n, its update handler run, and released.
    virtual void runEditorSilently(Editor editor, int n) {}
};

struct Krv111State
{
    ModelFlags flags;
    bool ltcFunctionOn = true;
    // Which outermost operation rebuilds the document: 0 none, 1 open file, 2 reset
    // defaults, 3 option window apply, 4 system window apply, 10 retrieve.
    qint16 rebuildState = 0;
    bool applyOnUnload = false;
    bool showForms = false;
    bool layoutUpgraded = false;   // an opened file is being brought up from an older layout
    QString currentModelText;
    QString fileModelText;
    bool fileModelAccepted = false;
    bool uploadPasswordAllowed = false;
    qint32 unitUploadPassword = 0;
    ChannelTitles channelTitles;
    qint32 pyrxEnabledMask = 0;
    // The cooling the transformer window last wrote (the send command's warning reads them).
    bool fluidNaturalFlag = true;
    bool airNaturalFlag = false;
    QString sLine;
    QString visibleList;           // Text1
};

class Krv111Program
{
public:
    explicit Krv111Program(Gen1Context& ctx);

    Gen1Context& context() { return m_ctx; }
    Krv111State state;

    // Null: the windows that do nothing.
    void setWindows(Krv111Windows* windows) { m_windows = windows ? windows : &m_none; }
    Krv111Windows& windows() { return *m_windows; }

    // The pause between two silent editor runs (the link's pumping wait by default).
    std::function<void(int ms)> wait;
    // The main window follows: the model's menu items, the module's table items, the
    // visible list and the S line.
    std::function<void(const ModelMenus&)> modelMenusChanged;
    std::function<void(const std::array<bool, 16>&)> tableItemsChanged;
    std::function<void()> visibleListChanged;
    // The option window's Apply: the item editors' menu items.
    std::function<void(const Krv111OptionMenus&)> optionMenusChanged;

    // The model flags of the settings string, and the current model text that goes with them.
    void updateSettings();
    void loadTitles();
    // The document rebuilt: with defaults first the default texts.
    void FileNew(bool defaults);
    // The system window's Apply asks for the option window and the alarms and retransmit
    // outputs to be rebuilt.
    void titUpdate();
    // After a file was opened: system and transformer windows, module inputs, relays.
    void upd();
    void updateMnuTable();
    // Takes over the model of the unit's "V" answer. True when its text is another than
    // currentModelText: the model's menu items then follow it and currentModelText becomes it.
    bool takeUnitModel(const QString& vAnswer);
    // After the records were retrieved: the system window (and through titUpdate the option
    // window, alarms and retransmit outputs), the module inputs, the table items, the relays
    // and the transformer window, then the visible list once.
    void rebuildAfterRetrieve();
    // The visible list and the S line from the full list and the data string.
    void showText();
    // showText unless an outer operation rebuilds the document (it runs showText at its end).
    void showTextWhenFree();
    // Sets rebuildState when it is free; true when this caller owns it.
    bool beginRebuild(qint16 operation);
    void endRebuild(bool owner);

    // The program's check of an opened file: this program's files (byte 250) are taken over
    // by checkOpenFile (-1) or refused (0); other files, whose records must be this program's
    // (else they are another model's), by the shared detection (separator position or 0).
    // refusal: the box to show.
    qsizetype checkFileVersion(const QString& text, QString& refusal);
    // Reads the file's S line, upgrades older layouts, asks before a file of another model,
    // takes over its model and rebuilds the document. -1 when taken over, 0 when cancelled
    // or refused (nothing changed; refusal: why its records cannot be taken); modelType gets
    // the file's model type.
    qsizetype checkOpenFile(const QString& text, int& modelType, QString& refusal);

    ModelMenus modelMenus() const { return modelMenusOf(state.flags); }
    qint32 wMask(int n) const;

private:
    // The ranges the document is held to follow the model (record F's only with windings).
    void followModelRanges();
    void setPyrxEnabledMaskFromNote();
    // A document opened or retrieved, about to be rebuilt: the LTC
    // function as its G record and the model say (as the option window's Apply will set it)
    // and the channel titles of the model.
    void followDocument();
    // An opened KPZ file whose channel 3 fields name a title while channel 2's title and RTD
    // offset are both 0: channel 2's title code (one less) and offset are taken from them.
    void takeChannel2FromChannel3Fields();
    // The module inputs, the table items and the relays, each editor run without being shown.
    void rebuildInputsAndRelays();
    // The system window (and a KP unit's transformer window) loaded the given way and applied,
    // then every input and relay editor: the document's lists built from its data string.
    void rebuildWindows(void (Krv111Windows::*loadSystem)(), void (Krv111Windows::*loadTransformer)());
    // Unloads a window that applies itself silently on its way.
    void unloadApplying(void (Krv111Windows::*unload)());

    Gen1Context& m_ctx;
    Krv111Windows m_none;
    Krv111Windows* m_windows = &m_none;
};

// The question before a file of another model is opened.
QString otherModelFileQuestion(const QString& fileModelText, const QString& currentModelText,
                               const QString& verb = QStringLiteral("open"));
