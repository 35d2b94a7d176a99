#pragma once
// The record letters by which a configuration travels: one record string per letter.
// Letters are case-sensitive ('B' is the status record, 'b' the relay-state record).
#include <QChar>
#include <QString>

enum class CfgLetter : char {
    B = 'B', // status: present values, peaks, valleys, relays (decoded only)
    b = 'b', // relay states (decoded only)
    C = 'C', // alarms
    D = 'D', // relays
    E = 'E', // retransmit outputs
    F = 'F', // transformer and windings
    G = 'G', // system options and RTD inputs
    H = 'H', // Pyrx channels
    I = 'I', // identification
    J = 'J', // setback and schedules
    K = 'K', // RTD calibration tables
    L = 'L', // Pyrx calibration tables
    M = 'M', // retransmit calibration factors
    N = 'N', // N record, carried uninterpreted
    P = 'P', // user password (decoded only)
    R = 'R', // relay times (decoded only)
    T = 'T', // module word
    U = 'U', // notes
    V = 'V', // firmware, options, model, installed channels
    W = 'W', // source flag lists
    w = 'w', // winding engineering values (decoded only)
};

// Every letter the decoder knows, in this order.
inline const QString& cfgDecodeLetters()
{
    static const QString letters = QStringLiteral("BbCDEFGHIJKLMNPRTUVWw");
    return letters;
}

// Every letter the encoder writes.
inline const QString& cfgEncodeLetters()
{
    static const QString letters = QStringLiteral("CDEFGHIJKLMNTUVW");
    return letters;
}

inline char cfgLetterChar(CfgLetter letter) { return static_cast<char>(letter); }

// True when c is one of the decoder's letters; letter (when given) receives it.
inline bool toCfgLetter(QChar c, CfgLetter* letter = nullptr)
{
    if (c.unicode() > 127 || !cfgDecodeLetters().contains(c))
        return false;
    if (letter)
        *letter = static_cast<CfgLetter>(c.toLatin1());
    return true;
}
