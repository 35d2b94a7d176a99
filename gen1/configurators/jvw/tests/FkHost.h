#pragma once
// JVWCFG0202's main window in the test process, started files-only for an RM, HW or QY unit
// as the launch pad starts it.
#include "tests/J5wHost.h"

namespace fktest {

using j5wtest::listHas;

// The launch pad's settings string of a JVW unit without a port or host.
inline QString fkFilesOnlySettings(int modelType, const QString& model)
{
    return QStringLiteral("USTD, %1,0,%2, 10201, 3,0.0,00, 0,9600,N,8,1,,0,").arg(modelType).arg(model);
}

inline QString modelName(int modelType)
{
    return modelType == 3 ? QStringLiteral("RM") : modelType == 7 ? QStringLiteral("HW") : QStringLiteral("QY");
}

class FkHost : public j5wtest::Host
{
public:
    bool startFk(int modelType)
    {
        window = std::make_unique<j5w::frmSDI>(ctx, LineProfile::jvw());
        if (!window->Form_Load({QStringLiteral("JVWCFG0202"), fkFilesOnlySettings(modelType, modelName(modelType))}))
            return false;
        window->resize(900, 600);
        window->show();
        return true;
    }
    QString list() const { return ctx.note.settingList.text(); }
    qint32 field(const char* key, int n) const { return getSys(ctx.note.dataString, QString::fromLatin1(key), n); }
    void setField(const char* key, int n, qint64 value)
    {
        setSys(ctx.note.dataString, 6, QString::fromLatin1(key), QString::number(value), n);
    }
    bool has(const char* line) const { return listHas(ctx.note, QString::fromUtf8(line)); }
};

} // namespace fktest
