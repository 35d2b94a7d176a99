#pragma once
// Who the simulated unit is: what it answers in its V record and how it frames replies.
#include <QByteArray>
#include <QString>

// What a unit that holds only its boot loader sends to a CR: its banner (the flash family is
// comma field 3, counting the text before the first comma as field 0) and the note that it
// has no valid firmware. A moment later one more line follows (see SimBootLoader.h).
QByteArray simBootBanner();

struct SimIdentity
{
    enum class Checksum { Auto, Decimal, Binary };

    int firmware = 20202;
    int revision = 2;
    int model = 4;        // model type 3..9 (4 = KP)
    bool aux = false;     // auxiliary (Pyrx) module fitted
    QString unitId = QStringLiteral("01");
    bool echo = false;    // the unit echoes every byte it receives
    Checksum checksum = Checksum::Auto;
    // Only the boot loader runs (no valid firmware): a CR or any line but a record is
    // answered with the loader's banner and "Firmware NOK"; records are taken at once.
    bool bootLoader = false;
    // An older-generation unit of the oldest firmware: it speaks the key framing instead of
    // record lines (see SimGen1Line.h).
    bool keyFormat = false;

    // Protocol version in tenths (11 = 1.1) that the firmware speaks; 0 for firmware of
    // the older generation.
    int protocolTenths() const;

    // Two-byte checksums: units below protocol 1.0, unless forced either way.
    bool binaryChecksum() const;

    // Newer firmware expects a "K" acknowledge after each good reply.
    bool expectsAcknowledge() const;
};
