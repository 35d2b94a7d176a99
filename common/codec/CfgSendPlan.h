#pragma once
// A Send is planned whole before its first byte: every record string it will write is built
// and checked first, so a configuration that cannot go out whole does not go out at all.
#include <QString>
#include <QStringList>

struct CfgRecord;
struct EditionProfile;

struct CfgSendPlan
{
    QStringList records;   // one record string per letter, in the order given
    QString fault;         // "" when every string was built; else which field could not be

    bool whole() const { return fault.isEmpty(); }
};

// Builds the record string of every letter in the edition's layouts (unit mode) and checks
// it: it begins with its letter and ",", every number is written in its plain form ("5",
// "-40", "1.000000"; never "+5", "05" or "-0") but a field that goes back as it came (a number
// the record keeps in the text it came in, a field after the layout), and every character can travel on the wire
// (single-byte, no control character; a text kept as it came with a NUL in a place no window
// changes goes without its NULs, and one in a field a window changes fails). The first field
// that fails is named in fault
// ("Record U field 1: ..."), and records is left empty.
CfgSendPlan planCfgSend(const QString& letters, const CfgRecord& record, const EditionProfile& edition);
