#pragma once
// KRVCFG0111's main window started files-only for a widget test, with what the tests read
// of its document: fields of the data string, lines of the full list and the boxes shown.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace krv111test {

// Windows released or closed by OK or Cancel are gone.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class Krv111ProgramFixture : public testing::Test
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
        settle();
        MsgBoxScript::reset();
    }

    void start(const QString& settings)
    {
        window = std::make_unique<krv111::frmSDI>(ctx);
        window->program().wait = [](int) {};
        ASSERT_TRUE(window->Form_Load({QStringLiteral("KRVCFG0111"), settings}));
        MsgBoxScript::clearRecords();
    }
    Krv111State& state() { return window->state(); }
    QString data() const { return ctx.note.dataString.text(); }
    QString list() const { return ctx.note.settingList.text(); }
    int field(char record, int n) const { return getSys(ctx.note.dataString, QString(QLatin1Char(record)) + ',', n); }
    void setField(char record, int n, qint64 value)
    {
        setSys(ctx.note.dataString, ctx.cfgLevel, QString(QLatin1Char(record)) + ',', QString::number(value), n);
    }
    bool hasLine(const QString& line) const { return list().contains(line + QStringLiteral("\r\n")); }
    QStringList boxes() const { return boxMessages(); }

    Gen1Context ctx;
    std::unique_ptr<krv111::frmSDI> window;
};

} // namespace krv111test
