#pragma once
// What a unit holds after a Send that stopped part-way: the records sent before the failed one
// stay written, so the unit now holds a mix of its old configuration and the new one. The
// user is told which records are new, which one the unit did not confirm (it may have taken it
// before its answer was lost), and which are as they were.
#include <QString>
#include <QStringList>

// The lines (each after a CR LF) naming them: records in the order they were sent, written the
// number the unit took; unit the name the messages give it ("Stelmarin", "unit").
QString sendStateText(const QStringList& records, qsizetype written, const QString& unit);
