#pragma once
// Driving the item editors of a configurator main window through their controls, as a user
// does, and reading the record back through its record strings and the report.
#include "configurator/tests/SdiTestSupport.h"

#include <QStringList>

class QAbstractButton;
class QComboBox;
class ctrVar;

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace editors {

// A KP without and with the auxiliary module, no unit.
QString kpSettings(bool module);
// A KP/NVB (model 8), no unit.
QString model8Settings();

// Types text into the entry as a user does and presses Enter.
void enter(ctrVar* vc, const QString& text);
// What the entry shows.
QString shown(const ctrVar* vc);
// Chooses the row with this text, as a click on it does.
void choose(QComboBox* list, const QString& text);

// The group of item n in the record string of C (alarms), D (relays), E (retransmit outputs)
// or H (channels), with
// its trailing comma: "1,2053,955,20,10,0,0,".
QString itemGroup(const CfgRecord& record, QChar letter, int n);
// The report's lines.
QStringList reportLines(const frmSDI& w);
// The report line that begins with this text ("" when none does).
QString reportLine(const frmSDI& w, const QString& start);

// "ºC" as the files write it.
QString degreesC();

class EditorTest : public sdi::SdiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A main window that works on files only; every editor event and sound is recorded.
    frmSDI& filesOnly(bool module = false);
    frmSDI& filesOnly(const QString& settings);
    // Every message box but the required-parameters reminder, in order.
    QStringList boxes() const { return sdi::boxMessages(); }

    QStringList sounds;
};

} // namespace editors
