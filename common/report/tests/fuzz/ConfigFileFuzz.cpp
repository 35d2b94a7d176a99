// Fuzz target: opening a configuration file (the report file the configurator saves, whose
// last part holds the record lines). Whatever the bytes, the file is opened or refused with
// a message, never half-read: a file without a version line is refused as not being a
// configuration file, and a file that was opened, saved again and reopened gives the same
// report.
//
// The input is the file's bytes. The answers to the questions the opening asks (another
// model, another firmware) follow from the input, so every answer is met.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/SystemSound.h"
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/RecentFiles.h"
#include "common/report/ConfigReport.h"
#include "common/testsupport/FuzzSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

QString scratchPath(const QString& name)
{
    return qEnvironmentVariable("KRV_FOLDER_ROOT") + QLatin1Char('/') + name;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path);
    file.write(bytes);
}

CfgRecord openRecord(int type, bool withModule)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(withModule);
    setModel(type, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    r.modelName = getModelName(r, QStringLiteral("STD"));
    return r;
}

bool hasVersionLine(const QByteArray& bytes)
{
    static const QRegularExpression line(QStringLiteral("(^|[\\r\\n])(TXT|VER) = "));
    return QString::fromLatin1(bytes).contains(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    static const bool scripted = [] {
        setSystemSoundRecorder([](const QString&) {});
        return true;
    }();
    (void)scripted;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    quint32 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);

    // Each box gets one of its buttons, turning with the input.
    int boxes = 0;
    MsgBoxScript::reset();
    MsgBoxScript::setHandler([&boxes, sum](const MsgBoxRequest& request) {
        const int n = int(request.buttonCodes.size());
        return n == 0 ? request.defaultAnswer : request.buttonCodes.at(int((sum + quint32(boxes++)) % quint32(n)));
    });

    // The file is opened as File > Open opens it, into the open document: a refused file
    // leaves the document's record, name, changed flag and recent files as they were.
    const ConfigFileContext context;
    CfgRecord record = sum % 3 == 0 ? openRecord(8, true) : openRecord(4, false);
    const CfgRecord before = record;
    const QString docName = scratchPath(QStringLiteral("open.txt"));
    QString fileName = docName;
    bool changed = true;
    RecentFiles recent;
    const QStringList recentBefore = recent.entries();
    ConfigDocument doc({record, fileName, changed, recent}, context, {});
    const QString path = scratchPath(QStringLiteral("input.txt"));
    writeFile(path, bytes);
    const bool opened = doc.openFile(path);
    QString detail = fuzzVisible(bytes);
    for (const MsgBoxRecord& box : MsgBoxScript::records())
        detail += QStringLiteral("\nbox: ") + fuzzVisible(box.message);

    for (const MsgBoxRecord& box : MsgBoxScript::records())
        FUZZ_CHECK(box.title == context.programTitle, detail);
    if (!hasVersionLine(bytes)) {
        FUZZ_CHECK(!opened, detail);
        FUZZ_CHECK(!MsgBoxScript::records().isEmpty()
                       && MsgBoxScript::records().first().message.contains(QStringLiteral("is not a Stelmarin Configuration File")),
                   detail);
    }
    if (!opened) {
        FUZZ_CHECK(record == before && fileName == docName && changed && recent.entries() == recentBefore,
                   detail + QStringLiteral("\nrefused, but the document changed"));
        MsgBoxScript::reset();
        return 0;
    }
    FUZZ_CHECK(!changed, detail);
    const CfgRecord loaded = record;
    FUZZ_CHECK(hasVersionLine(bytes), detail);

    // Saved again and reopened over itself: the same report, and nothing to ask.
    const ReportOptions options;
    const QString report = buildConfigReport(loaded, options).text;
    QString again = scratchPath(QStringLiteral("saved.txt"));
    writeFile(again, report.toLatin1() + "\r\n");
    MsgBoxScript::reset();
    MsgBoxScript::setHandler([](const MsgBoxRequest& request) { return request.defaultAnswer; });
    CfgRecord reopened = loaded;
    const QString secondResult = openCfgFile(again, loaded, reopened, context);
    FUZZ_CHECK(secondResult.isEmpty(), detail + QStringLiteral("\nreopening: ") + secondResult);
    FUZZ_CHECK(MsgBoxScript::records().isEmpty(),
               detail + QStringLiteral("\nreopening asked: ") + MsgBoxScript::records().first().message);
    const QString reportAgain = buildConfigReport(reopened, options).text;
    if (reportAgain != report) {
        const QStringList a = report.split(QStringLiteral("\r\n"));
        const QStringList b = reportAgain.split(QStringLiteral("\r\n"));
        qsizetype k = 0;
        while (k < a.size() && k < b.size() && a.at(k) == b.at(k))
            ++k;
        FUZZ_CHECK(false, detail + QStringLiteral("\nreport line %1 changed on reopening:\n%2\n%3")
                              .arg(k + 1)
                              .arg(fuzzVisible(a.value(k)), fuzzVisible(b.value(k))));
    }
    MsgBoxScript::reset();
    return 0;
}
