/*
 * Maps the bits of the enable mask to the option window's rows and to the Parameters menu items,
 * and writes an Apply's choices back. Each row table is built once, on first use. maskFromChoices
 * replaces only the bits a row owns. applyEnableMask chains it with the setting-list lines and the
 * W field write, then reads the merged mask through enableMenus for the menus.
 */
#include "gen1/configurators/j5w/EnableMask.h"

#include "gen1/common/ConfigNote.h"

namespace {
// The row of the Parameters menu's alarm item 1 to 11 (alarm item + item / 8).
EnableRow alarmRow(int item, int bit)
{
    // item / 8 is 0 for items 1 to 7 and 1 for items 8 to 11, so alarm 8 is skipped. Item 9, for
    // example, gives alarm 10.
    const int alarm = item + item / 8;
    const QString name = item == 7 ? QStringLiteral("ALARM 7 (AUX)") : QStringLiteral("ALARM %1").arg(alarm);
    const QString caption = item == 7 ? QStringLiteral("ALM7 (AUX)") : QStringLiteral("ALM%1").arg(alarm);
    return {bit, caption, name + QStringLiteral(": "), item, 0};
}

EnableRow rtxRow(int output, int bit)
{
    return {bit, QStringLiteral("RETRANS %1").arg(output), QStringLiteral("RTX %1: ").arg(output), 0, output};
}
} // namespace

const QList<EnableRow>& enableRows()
{
    static const QList<EnableRow> rows = [] {
        QList<EnableRow> list;
        // This row has no list label and no menu item, but it still owns bit 0, so Apply takes
        // that bit from the choices too.
        list.append({0, QStringLiteral("ALARM"), QString(), 0, 0});
        for (int item = 1; item <= 11; ++item)
            list.append(alarmRow(item, item));
        for (int k = 1; k <= 3; ++k)
            list.append(rtxRow(k, 16 + k));
        return list;
    }();
    return rows;
}

const QList<EnableRow>& fkEnableRows()
{
    static const QList<EnableRow> rows = [] {
        QList<EnableRow> list;
        // Items 1 to 7 on bits 0 to 6; items 8 to 11 follow on bits 7 to 10; outputs 1 to 3 sit on
        // bits 13 to 15.
        for (int item = 1; item <= 7; ++item)
            list.append(alarmRow(item, item - 1));
        for (int k = 1; k <= 3; ++k)
            list.append(rtxRow(k, 12 + k));
        for (int item = 8; item <= 11; ++item)
            list.append(alarmRow(item, item - 1));
        return list;
    }();
    return rows;
}

qint32 maskFromChoices(qint32 mask, quint32 enabledBits, const QList<EnableRow>& rows)
{
    quint32 rowBits = 0;
    // Only bits owned by a row are replaced. Bit 31, for example, is owned by no row and keeps its
    // value from mask.
    for (const EnableRow& row : rows)
        rowBits |= 1u << row.bit;
    return static_cast<qint32>((static_cast<quint32>(mask) & ~rowBits) | (enabledBits & rowBits));
}

EnableMenus enableMenus(qint32 mask, const QList<EnableRow>& rows)
{
    EnableMenus menus;
    const quint32 bits = static_cast<quint32>(mask);
    for (const EnableRow& row : rows) {
        const bool on = bits & (1u << row.bit);
        if (row.alarmItem) {
            menus.alarmItem[row.alarmItem] = on;
            // A separator is shown when any alarm (or output) item of its kind is enabled.
            menus.alarmSeparator |= on;
        }
        if (row.rtxItem) {
            menus.rtxItem[row.rtxItem] = on;
            menus.rtxSeparator |= on;
        }
    }
    return menus;
}

EnableMenus applyEnableMask(ConfigNote& note, int cfgLevel, qint32& mn1, quint32 enabledBits,
                            const QList<EnableRow>& rows)
{
    mn1 = maskFromChoices(mn1, enabledBits, rows);
    for (const EnableRow& row : rows) {
        if (row.listLabel.isEmpty())
            continue;
        // Read from the merged mask, so each line shows what will be stored.
        const bool on = static_cast<quint32>(mn1) & (1u << row.bit);
        setText(note.settingList, row.listLabel, on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    }
    // An unchanged mask stays as it came (bit 31 too).
    if (mn1 != getSys(note.dataString, QStringLiteral("W,"), 1)) {
        // Bit 31 is added only to the written value, not to mn1. A stored mask that already has
        // bit 31 and the same other bits compares equal above and is not rewritten.
        const qint32 written = static_cast<qint32>(static_cast<quint32>(mn1) | kMaskWrittenBit);
        setSys(note.dataString, cfgLevel, QStringLiteral("W,"), QString::number(written), 1);
    }
    return enableMenus(mn1, rows);
}
