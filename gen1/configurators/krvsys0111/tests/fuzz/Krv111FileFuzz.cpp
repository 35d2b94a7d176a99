// Fuzz target: a file opened by KRVCFG0111 as File > Open does it, through the main window's
// program with its parameter windows and item editors rebuilding the document silently (one
// program a model, its new document put back before each input). A
// file the program refuses changes nothing (records, lists, model, document name); a file it
// opens, saved and opened again, gives the same data string and model, and (for this
// program's own files) the same setting list and visible list.
//
// The input is the file's bytes (Latin-1), optionally after a first line naming the model
// the program was started as:
//   started <type> [pyrx] [cancel]\n<file>
// type 3 to 9 (default 5, KPZ, with the module); "cancel" answers Cancel to the question
// before a file of another model (default OK).
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/FuzzSupport.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QAction>
#include <QPointer>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct Options
{
    int modelType = 5;
    bool pyrx = true;
    bool cancel = false;
    QByteArray file;
};

Options readInput(const uint8_t* data, size_t size)
{
    Options o;
    o.file = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!o.file.startsWith("started "))
        return o;
    const FuzzHeadedInput headed = fuzzSplitHead(data, size);
    o.file = headed.payload;
    o.pyrx = false;
    for (const QByteArray& w : headed.words) {
        if (w.size() == 1 && w.at(0) >= '3' && w.at(0) <= '9')
            o.modelType = w.at(0) - '0';
        else if (w == "pyrx")
            o.pyrx = true;
        else if (w == "cancel")
            o.cancel = true;
    }
    return o;
}

// What an open may change.
struct Document
{
    QString data, list, visible, sLine, caption, path, savedCopy;
    ModelFlags flags;
    qint16 modelType = 0;
    bool layoutUpgraded = false;
    qint16 rebuildState = 0;

    bool operator==(const Document&) const = default;
};

// The program started files-only by the launch pad as the model, with a new document. Its
// start builds that document through every window and editor, so one program serves every
// input of its model: before each, the document, the program's state and the menus go back to
// what the start left.
struct Program
{
    Gen1Context ctx;
    std::unique_ptr<krv111::frmSDI> window;

    explicit Program(const Options& o)
    {
        window = std::make_unique<krv111::frmSDI>(ctx);
        window->program().wait = [](int) {};
        const QString settings = QStringLiteral("USTD, %1,%2,model, 8211, 2,0.9,00, 0,9600,N,8,1,,0,")
                                     .arg(o.modelType)
                                     .arg(o.pyrx ? 1 : 0);
        // The load makes the user folder the working folder; the fuzzer leaves its findings in
        // the one it was started in.
        const QString folder = QDir::currentPath();
        if (!window->Form_Load({QStringLiteral("KRVCFG0111"), settings}))
            fuzzFail("Form_Load", __FILE__, __LINE__, settings);
        QDir::setCurrent(folder);
        m_start = {ctx.note.dataString.text(), ctx.note.settingList.text(), ctx.note.savedCopy,
                   ctx.note.noteModified, window->state(), ctx.unit, ctx.records, {}};
        for (QAction* a : window->findChildren<QAction*>())
            m_start.actions.append({a, a->isVisible(), a->isEnabled()});
    }
    ~Program()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The new document of the start, as if the program had just been started.
    void restart()
    {
        ctx.note.dataString.setText(m_start.data);
        ctx.note.settingList.setText(m_start.list);
        ctx.note.savedCopy = m_start.savedCopy;
        ctx.note.noteModified = m_start.modified;
        ctx.unit = m_start.unit;
        ctx.records = m_start.records;
        ctx.quietRangeBoxes = false;
        window->state() = m_start.state;
        for (const Start::Action& a : m_start.actions) {
            a.action->setVisible(a.visible);
            a.action->setEnabled(a.enabled);
        }
        window->document().setUntitled();
        window->program().showText();
    }

    Document document() const
    {
        const Krv111State& s = window->state();
        return {ctx.note.dataString.text(), ctx.note.settingList.text(), s.visibleList, s.sLine, window->windowTitle(),
                window->document().path(), ctx.note.savedCopy, s.flags, ctx.unit.modelType, s.layoutUpgraded,
                s.rebuildState};
    }

    bool open(const QString& path, bool cancel)
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        MsgBoxScript::setHandler([cancel](const MsgBoxRequest& r) {
            if (r.title == QLatin1String("WARNING"))
                return cancel ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
            return r.defaultAnswer;
        });
        const bool opened = window->document().openNoteFile(path);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return opened;
    }

private:
    struct Start
    {
        QString data, list, savedCopy;
        bool modified = false;
        Krv111State state;
        UnitInfo unit;
        RecordLayouts records;
        struct Action
        {
            QPointer<QAction> action;
            bool visible, enabled;
        };
        QList<Action> actions;
    };
    Start m_start;
};

QApplication* g_app = nullptr;

// Once per process: the application (offscreen) and a folder for the files.
QTemporaryDir& setUp()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "krv_fuzz_krv111_file";
        static char* argv[] = {name, nullptr};
        g_app = new QApplication(argc, argv);
    }
    fuzzSetUp();
    static QTemporaryDir dir;
    return dir;
}

// Once the first input has laid out its windows: the application goes at the process's end
// before the font caches its windows made (a cache outliving its storage stays allocated).
void endApplicationFirst()
{
    static const bool registered = [] {
        if (g_app)
            std::atexit([] { delete g_app; });
        return true;
    }();
    Q_UNUSED(registered);
}

// One program for each model an input starts as, kept for the process.
Program& programFor(const Options& o)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Program>> programs;
    std::unique_ptr<Program>& p = programs[{o.modelType, o.pyrx}];
    if (p) {
        p->restart();
        return *p;
    }
    p = std::make_unique<Program>(o);
    endApplicationFirst();
    // The programs go before the application.
    static const bool registered = [] {
        std::atexit([] { programs.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return *p;
}

QString describe(const Document& d)
{
    return QStringLiteral("data: ") + fuzzVisible(d.data) + QStringLiteral("\nmodel type %1, S line ").arg(d.modelType)
           + d.sLine;
}

// The first line where two texts differ, with its number.
QString firstDifference(const QString& a, const QString& b)
{
    const QStringList la = a.split(QStringLiteral("\r\n")), lb = b.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i) {
        const QString x = la.value(i), y = lb.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(fuzzVisible(x), fuzzVisible(y));
    }
    return QStringLiteral("(none)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir& dir = setUp();
    const Options o = readInput(data, size);
    Program& p = programFor(o);

    const QString in = dir.filePath(QStringLiteral("in.txt"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(o.file) != o.file.size())
            fuzzFail("write", __FILE__, __LINE__, in);
    }
    const Document before = p.document();
    const QString input = fuzzVisible(o.file);
    if (!p.open(in, o.cancel)) {
        const Document after = p.document();
        FUZZ_CHECK(after == before, input + QStringLiteral("\nrefused, but changed: ")
                                        + firstDifference(before.data + before.list + before.visible,
                                                          after.data + after.list + after.visible));
        return 0;
    }

    const Document opened = p.document();
    const QString out = dir.filePath(QStringLiteral("saved.txt"));
    FUZZ_CHECK(p.window->document().SaveFileAs(out), input);
    FUZZ_CHECK(p.open(out, false), input + QStringLiteral("\nsaved as ") + describe(opened));
    const Document again = p.document();
    const QString detail = input + QStringLiteral("\nopened as ") + describe(opened);
    FUZZ_CHECK(again.data == opened.data, detail + QStringLiteral("\nreopened: ") + firstDifference(opened.data, again.data));
    FUZZ_CHECK(again.flags == opened.flags && again.modelType == opened.modelType && again.sLine == opened.sLine,
               detail + QStringLiteral("\nreopened as model type %1, S line ").arg(again.modelType) + again.sLine);
    if (o.file.contains(char(kKrv111Separator))) {
        FUZZ_CHECK(again.list == opened.list, detail + QStringLiteral("\nsetting list: ") + firstDifference(opened.list, again.list));
        FUZZ_CHECK(again.visible == opened.visible,
                   detail + QStringLiteral("\nvisible list: ") + firstDifference(opened.visible, again.visible));
    }
    return 0;
}
