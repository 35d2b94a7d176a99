/*
 * Helpers for the editor tests: settings for windows with no unit, typing and choosing through the
 * real controls, and reading a record back through its encoded string or the report. EditorTest
 * collects system sounds by alias between SetUp and TearDown. filesOnly clears the message-box
 * records and the sounds after loading, so a test sees only what its own steps cause.
 */
#include "configurator/tests/EditorTestSupport.h"

#include "common/codec/CfgEncoder.h"
#include "common/controls/entry/ctrVar.h"
#include "common/platform/SystemSound.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace editors {

QString kpSettings(bool module)
{
    return sdi::filesOnlySettings(QStringLiteral("U"), 4, module ? QStringLiteral("KP with PYRX") : QStringLiteral("KP"),
                                  20202, module);
}

QString model8Settings()
{
    return sdi::filesOnlySettings(QStringLiteral("U"), 8, QStringLiteral("KP/NVB"));
}

// Selecting everything first makes the typed text replace what the entry held.
void enter(ctrVar* vc, const QString& text)
{
    QLineEdit* txt = vc->Txt_Ctr();
    txt->selectAll();
    QTest::keyClicks(txt, text);
    QTest::keyClick(txt, Qt::Key_Return);
}

QString shown(const ctrVar* vc)
{
    return vc->Txt_Ctr()->text();
}

void choose(QComboBox* list, const QString& text)
{
    const int row = list->findText(text);
    EXPECT_GE(row, 0) << qPrintable(text);
    list->setCurrentIndex(row);
}

QString itemGroup(const CfgRecord& record, QChar letter, int n)
{
    // The number of fields per item in each letter's string; any letter other than C, D or E takes
    // 9, the H width.
    const int size = letter == QLatin1Char('C') ? 7
                     : letter == QLatin1Char('D') ? 3
                     : letter == QLatin1Char('E') ? 6
                                                  : 9;
    const QStringList fields = encodeCfgString(letter, record, false).split(QLatin1Char(','));
    // Skips the letter and the count, so item n starts at field 2 + (n - 1) * size; alarm 2 of C
    // takes fields 9 to 15.
    return fields.mid(2 + (n - 1) * size, size).join(QLatin1Char(',')) + QLatin1Char(',');
}

QStringList reportLines(const frmSDI& w)
{
    QString text = w.reportText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

QString reportLine(const frmSDI& w, const QString& start)
{
    for (const QString& line : reportLines(w))
        if (line.startsWith(start))
            return line;
    return QString();
}

QString degreesC()
{
    return QString(QChar(0xBA)) + QLatin1Char('C');
}

void EditorTest::SetUp()
{
    sdi::SdiTest::SetUp();
    setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
}

void EditorTest::TearDown()
{
    setSystemSoundRecorder({});
    sdi::SdiTest::TearDown();
}

frmSDI& EditorTest::filesOnly(bool module)
{
    return filesOnly(kpSettings(module));
}

frmSDI& EditorTest::filesOnly(const QString& settings)
{
    frmSDI& w = makeWindow();
    EXPECT_TRUE(w.Form_Load(settings));
    MsgBoxScript::clearRecords();
    sounds.clear();
    return w;
}

} // namespace editors
