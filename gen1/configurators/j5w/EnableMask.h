#pragma once
// The enable mask of record W field 1: which alarms and retransmit outputs are in use. The
// option window edits it; the Parameters menu shows an item per enabled bit and the setting
// list carries an enable line per row.
#include <QList>
#include <QString>
#include <QtGlobal>

class ConfigNote;

struct EnableRow
{
    int bit;
    QString caption;     // the option window's row label
    QString listLabel;   // the setting-list label with its ": " ("" for the hidden row)
    int alarmItem;       // the Parameters menu's alarm item 1 to 11, or 0
    int rtxItem;         // the retransmit item 1 to 3, or 0
};

// The J5W rows in the order Apply walks them: the hidden bit 0, alarms 1 to 7 (AUX), 9 to 12,
// retransmit outputs 1 to 3.
const QList<EnableRow>& enableRows();
// The FK line's rows in the order Apply walks them: alarms 1 to 7 (AUX) on bits 0 to 6,
// retransmit outputs 1 to 3 on bits 13 to 15, alarms 9 to 12 on bits 7 to 10.
const QList<EnableRow>& fkEnableRows();

// Bit 31 is set in every mask written back.
constexpr quint32 kMaskWrittenBit = 0x80000000u;

// The mask with each row's bit taken from the choices (a bit per row, set for Enable); the
// bits without a row stay as they were.
qint32 maskFromChoices(qint32 mask, quint32 enabledBits, const QList<EnableRow>& rows = enableRows());

// What an Apply leaves for the menus.
struct EnableMenus
{
    bool alarmItem[12] = {};   // index 1 to 11
    bool rtxItem[4] = {};      // index 1 to 3
    bool alarmSeparator = false;
    bool rtxSeparator = false;
};
EnableMenus enableMenus(qint32 mask, const QList<EnableRow>& rows = enableRows());

// Apply: mn1 takes the choices, the enable lines are written and W field 1 becomes mn1 with
// bit 31 set.
EnableMenus applyEnableMask(ConfigNote& note, int cfgLevel, qint32& mn1, quint32 enabledBits,
                            const QList<EnableRow>& rows = enableRows());
