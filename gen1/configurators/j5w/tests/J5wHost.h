#pragma once
// The J5W configurator's main window in the test process, started files-only as the launch
// pad starts it.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/frmSDI.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace j5wtest {

// The launch pad's settings string for a unit without a port or host.
inline QString filesOnlySettings(int modelType, const QString& model, int firmware)
{
    return QStringLiteral("USTD, %1,0,%2, %3, 1,0.0,00, 0,115200,N,8,1,,0,").arg(modelType).arg(model).arg(firmware);
}

inline bool listHas(const ConfigNote& note, const QString& line)
{
    return note.settingList.text().contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n"))
        || note.settingList.text().startsWith(line + QStringLiteral("\r\n"));
}

// A configuration file as the suite saves it for a unit of a firmware and model type.
inline bool writeNoteFile(const QString& path, int firmware, int modelType, const QString& data, const QString& list)
{
    UnitInfo unit;
    unit.firmware = firmware;
    unit.modelType = modelType;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(dataStringFileBytes(unit, QString(), data, list)) > 0;
}

// A mouse click on an option's round button (an option takes clicks on its button and caption
// only, not on the rest of its width).
inline void clickOption(QAbstractButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// A menu's item texts, "-" for a separator.
inline QStringList menuTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The lines of a CR LF text, each line ended by CR LF.
inline QStringList crlfLines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with CR LF";
    lines.removeLast();
    return lines;
}

// Opening the file is refused with the seven-line message, whose first three lines are given.
inline void expectFileRefused(NoteDocument& document, const QString& path, const QStringList& firstLines)
{
    MsgBoxScript::clearRecords();
    EXPECT_FALSE(document.openNoteFile(path));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const QStringList lines = MsgBoxScript::lastRecord().message.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, firstLines.size()), firstLines);
}

class Host : public testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    void TearDown() override
    {
        window.reset();
        MsgBoxScript::reset();
    }

    // Starts the window for a unit; false when the load refused.
    bool start(int firmware = 5205, LineProfile profile = LineProfile::j5w(), const QString& model = QStringLiteral("KPZ"))
    {
        const int modelType = profile.modelType;
        window = std::make_unique<j5w::frmSDI>(ctx, std::move(profile));
        if (!window->Form_Load({QStringLiteral("J5WCFG0204"), filesOnlySettings(modelType, model, firmware)}))
            return false;
        window->resize(900, 600);
        window->show();
        return true;
    }

    QString data() const { return ctx.note.dataString.text(); }

    TestFolders folders;
    Gen1Context ctx;
    std::unique_ptr<j5w::frmSDI> window;
};

} // namespace j5wtest
