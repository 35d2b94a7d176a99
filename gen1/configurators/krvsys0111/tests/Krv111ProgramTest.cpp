// The rebuilds without a window: a stand-in for the windows and editors records every call
// with the state it met, and plays the system window's Apply (titUpdate and its own
// showText when free), so the order, the owner of the rebuild and the one final showText
// can be checked.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/Krv111Program.h"

#include <gtest/gtest.h>

namespace {
const QChar kSep(250);

class RecordingWindows : public Krv111Windows
{
public:
    explicit RecordingWindows(Krv111Program& program) : m_program(program) {}

    QStringList calls;

    void loadSystemWindow() override { note(QStringLiteral("loadSys")); }
    void systemWindowFromNote() override { note(QStringLiteral("sysFromNote")); }
    void unloadSystemWindow() override
    {
        note(QStringLiteral("unloadSys"));
        // The system window's Apply, run while unloading silently.
        if (m_program.state.applyOnUnload) {
            m_program.titUpdate();
            m_program.showTextWhenFree();
        }
    }
    void loadTransformerWindow() override { note(QStringLiteral("loadTrans")); }
    void transformerWindowFromNote() override { note(QStringLiteral("transFromNote")); }
    void unloadTransformerWindow() override { note(QStringLiteral("unloadTrans")); }
    void loadOptionWindow() override { note(QStringLiteral("loadOption")); }
    void unloadOptionWindow() override { note(QStringLiteral("unloadOption")); }
    void runEditorSilently(Editor editor, int n) override
    {
        static const char* const names[] = {"alarm", "rtx", "pyrx", "relay"};
        note(QString::fromLatin1(names[static_cast<int>(editor)]) + QString::number(n));
    }

private:
    // Each call with the state it met: rebuild owner, apply on unload, shown forms, upgrade.
    void note(const QString& call)
    {
        const Krv111State& s = m_program.state;
        calls << call + QStringLiteral("@") + QString::number(s.rebuildState) + (s.applyOnUnload ? "A" : "")
                     + (s.showForms ? "" : "h") + (s.layoutUpgraded ? "U" : "");
    }
    Krv111Program& m_program;
};

class Rebuilds : public testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ctx.unit.firmware = 8211;
        ctx.unit.modelType = 5;
        ctx.unit.pyrxOption = true;
        ctx.modelNames = gen1ModelNames();
        program.setWindows(&windows);
        program.wait = [this](int ms) { waited += ms; };
        program.visibleListChanged = [this] {
            windows.calls << QStringLiteral("showText@") + QString::number(program.state.rebuildState);
        };
        program.tableItemsChanged = [this](const std::array<bool, 16>&) { windows.calls << QStringLiteral("tables"); };
        program.updateSettings();
        program.state.showForms = true;
    }
    void TearDown() override { MsgBoxScript::reset(); }

    QStringList range(const QString& name, int from, int to, const QString& state)
    {
        QStringList l;
        for (int n = from; n <= to; ++n)
            l << name + QString::number(n) + state;
        return l;
    }

    TestFolders folders;
    Gen1Context ctx;
    Krv111Program program{ctx};
    RecordingWindows windows{program};
    int waited = 0;
};
} // namespace

TEST_F(Rebuilds, ResetDefaultsOwnsTheRebuildAndShowsTheListOnce)
{
    program.FileNew(true);
    // Every window and editor, as after an open, so that the new document's list is the one
    // its data string gives when opened; nothing waits between the editors.
    QStringList expected{"loadSys@2A", "unloadSys@2A", "loadOption@2A", "unloadOption@2A"};
    expected << range(QStringLiteral("alarm"), 1, 12, QStringLiteral("@2h"))
             << range(QStringLiteral("rtx"), 1, 3, QStringLiteral("@2h")) << "loadTrans@2" << "unloadTrans@2A"
             << range(QStringLiteral("pyrx"), 1, 8, QStringLiteral("@2h")) << "tables"
             << range(QStringLiteral("relay"), 1, 12, QStringLiteral("@2h")) << "showText@2";
    EXPECT_EQ(windows.calls.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(program.state.rebuildState, 0);
    EXPECT_FALSE(program.state.applyOnUnload);
    EXPECT_EQ(ctx.note.dataString.text(), krv111DefaultDataString());
    EXPECT_EQ(ctx.note.settingList.text(), krv111DefaultSettingList(false));
    EXPECT_EQ(program.state.sLine, QStringLiteral("S,0,1,1,1,126983,0,0,"));
    EXPECT_EQ(waited, 0);
}

TEST_F(Rebuilds, NestedOperationLeavesTheListToTheOuterOne)
{
    // An option window Apply (3) that runs a reset inside: the reset neither takes the state
    // nor rebuilds the list.
    ctx.note.dataString.setText(krv111DefaultDataString());
    ctx.note.settingList.setText(krv111DefaultSettingList(false));
    ASSERT_TRUE(program.beginRebuild(3));
    EXPECT_FALSE(program.beginRebuild(2));
    program.FileNew(false);
    EXPECT_FALSE(windows.calls.join(QLatin1Char(' ')).contains(QStringLiteral("showText")));
    // titUpdate runs in full since the state is not the reset's.
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("alarm12@3h")));
    program.endRebuild(true);
    EXPECT_EQ(windows.calls.last(), QStringLiteral("showText@3"));
    EXPECT_EQ(windows.calls.filter(QStringLiteral("showText")).size(), 1);
    EXPECT_EQ(program.state.rebuildState, 0);
}

TEST_F(Rebuilds, OpenedFileRebuildsInOrderAndClearsTheUpgrade)
{
    QString data = krv111DefaultDataString();
    data.replace(QStringLiteral("W,-1,8159231,8331263,"), QStringLiteral("W,-1,8159231,"));
    data.replace(QStringLiteral("H,") + kThreePyrxBlocks, QStringLiteral("H,"));
    QString refusal;
    EXPECT_EQ(program.checkFileVersion(data + kSep + QStringLiteral("S,0,1,1,1,126983,0,0,\r\n"), refusal), -1);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    QStringList expected{"sysFromNote@1U", "unloadSys@1AU", "loadOption@1AU", "unloadOption@1AU"};
    expected << range(QStringLiteral("alarm"), 1, 12, QStringLiteral("@1hU"))
             << range(QStringLiteral("rtx"), 1, 3, QStringLiteral("@1hU"));
    // The upgrade lasts until the transformer window has been rebuilt.
    expected << "transFromNote@1U" << "unloadTrans@1AU";
    expected << range(QStringLiteral("pyrx"), 1, 8, QStringLiteral("@1h")) << "tables"
             << range(QStringLiteral("relay"), 1, 12, QStringLiteral("@1h")) << "tables"
             << "showText@1";
    EXPECT_EQ(windows.calls.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(waited, 50 * (12 + 3 + 8 + 12));
    EXPECT_FALSE(program.state.layoutUpgraded);
    EXPECT_EQ(program.state.rebuildState, 0);
    EXPECT_TRUE(program.state.showForms);
    // Channel 2's own title (1) is kept: nothing is taken from channel 3's fields.
    EXPECT_EQ(ctx.note.dataString.text(), krv111DefaultDataString());
}

TEST_F(Rebuilds, FilesOfOtherLinesAreNotCompatible)
{
    // A level-6 J5W-line KPZ file: type 5 with "F," and no "H,", separator 249. Its records are
    // not this program's, so even a KPZ unit's program names it another model's file.
    const QString j5w = QStringLiteral("G,2,-40,\r\nF,1,\r\nI,1,2,3,4,5,6,7,8,9,10,11,12,13,14,\r\nJ,1,\r\nW,1,\r\n");
    // Read in a type 5 program as its own type, in any other as type 4.
    const struct { int modelType; const char* firmware; } cases[] = {
        {5, "J5WSYS0205 or J5WSYS0305."}, {6, "J4WSYS0202 or J4WSYS0302."}};
    for (const auto& [modelType, firmware] : cases) {
        ctx.unit.modelType = qint16(modelType);
        QString refusal;
        EXPECT_EQ(program.checkFileVersion(j5w + QChar(249) + QStringLiteral("END\r\n"), refusal), 0) << modelType;
        const QStringList lines = refusal.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 7) << modelType;
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("This configuration file is not compatible with your Stelmarin")));
        EXPECT_EQ(lines.at(2), QString::fromLatin1(firmware)) << modelType;
    }
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(Rebuilds, UnknownModelRefusedWithNothingTaken)
{
    program.FileNew(true);
    windows.calls.clear();
    const ModelFlags before = program.state.flags;
    QString refusal;
    EXPECT_EQ(program.checkFileVersion(krv111DefaultDataString() + kSep + QStringLiteral("S,1,0,1,0,0,0,0,\r\n"), refusal), 0);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(program.state.flags, before);
    EXPECT_FALSE(program.state.layoutUpgraded);
    EXPECT_EQ(program.state.rebuildState, 0);
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_EQ(ctx.unit.modelType, 5);
}
