#pragma once
// How the KRVSYS0111 configurator's windows and editors rewrite the full setting list and
// report a value out of range.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class NoteBox;

// A two-state line: label + from becomes label + to when that line is there, as does the
// label + "Error" a value kept outside its range leaves.
void switchListLine(NoteBox& list, const QString& label, const QString& from, const QString& to);
// The text from one label up to the line break before the next becomes the given line
// (nothing when either label is missing).
void replaceListBlock(NoteBox& list, const QString& fromLabel, const QString& toLabel, const QString& line);
// The first lines of the one box that names the values out of range an opened file, the
// unit's configuration or the document holds.
extern const QString kFileOutOfRange;
extern const QString kUnitOutOfRange;
extern const QString kDocumentOutOfRange;

// A critical box with the program's title; while a RangeBoxGathering lives, its message is
// gathered instead.
void rangeBox(const QString& message);
// While one lives, the range boxes of the windows and editors wait: the outermost shows the
// messages gathered in one box at show(), after its intro. An open, a retrieve and a window's
// Apply thus name what their silent rebuild finds once, not one box a value. A quiet one drops
// them: its operation has named the values out of range in its own message.
class RangeBoxGathering
{
public:
    explicit RangeBoxGathering(const QString& intro, bool quiet = false);
    ~RangeBoxGathering();
    RangeBoxGathering(const RangeBoxGathering&) = delete;
    RangeBoxGathering& operator=(const RangeBoxGathering&) = delete;
    void show();

private:
    QString m_intro;
    bool m_quiet;
    bool m_outermost;
    QStringList m_messages;
    friend void rangeBox(const QString& message);
};

// Bit n of a 32-bit mask (bit 31 is the sign bit).
inline bool maskBit(qint32 mask, int bit) { return (static_cast<quint32>(mask) >> bit) & 1u; }
inline void setMaskBit(quint32& mask, int bit, bool on)
{
    if (on)
        mask |= (1u << bit);
    else
        mask &= ~(1u << bit);
}

// The number forms of the list lines: blank-signed (" 70", " .5", "-12.5") and plain, the
// same without the blank before a number that is not negative ("70", ".5").
QString blankSigned(double value);
QString plainNumber(double value);
