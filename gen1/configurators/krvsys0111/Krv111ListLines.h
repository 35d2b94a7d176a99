#pragma once
// How the KRVSYS0111 configurator's windows and editors rewrite the full setting list and
// report a value out of range.
#include <QString>
#include <QtGlobal>

class NoteBox;

// A two-state line: label + from becomes label + to when that line is there.
void switchListLine(NoteBox& list, const QString& label, const QString& from, const QString& to);
// The text from one label up to the line break before the next becomes the given line
// (nothing when either label is missing).
void replaceListBlock(NoteBox& list, const QString& fromLabel, const QString& toLabel, const QString& line);
// A critical box with the program's title.
void rangeBox(const QString& message);
// While one lives (and quiet), rangeBox shows nothing: an open or a retrieve has named the
// values out of range in its one message, and the rebuild after it would name them again.
class QuietRangeBoxes
{
public:
    explicit QuietRangeBoxes(bool quiet);
    ~QuietRangeBoxes();
    QuietRangeBoxes(const QuietRangeBoxes&) = delete;
    QuietRangeBoxes& operator=(const QuietRangeBoxes&) = delete;

private:
    bool m_before;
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
