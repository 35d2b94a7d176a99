#pragma once
// What the simulated unit's boot loader is told to do and what it is doing (see
// SimBootLoader.h for the loader itself).
#include <QByteArray>
#include <QString>

// How the loader ends a download once the termination record is in.
enum class SimLoaderEnd
{
    Reboot,         // a line with "REBOOT": the unit restarts with the new firmware
    SystemReboot,   // "System reboot." (the older file types)
    LoaderUpgrade,  // "Bootloader upgrade completed successfully.": the loader itself was
                    // replaced; the unit then holds no firmware and talks at 115200 baud
};

enum class SimLoaderFaultKind
{
    None,
    NotSRecord,       // "Received line is not a S-record." at record n
    ReloadAgain,      // "Please reload again." at record n
    ContactFactory,   // "... contact factory for more help!" at record n
    ContinueCurrent,  // "System will continue with current firmware." at record n
    Silence,          // no answer from record n on
    EarlyEnd,         // record n is taken as the termination record: the download ends there
};

struct SimLoaderFault
{
    SimLoaderFaultKind kind = SimLoaderFaultKind::None;
    int atRecord = 1;   // counted from 1, the first S-record of a download
};

struct SimLoaderOptions
{
    int family = 3;                 // the flash family the banner states
    bool halbrickBanner = false;    // "LOADER=Halbrick," banner instead of "BOOTLOADER,"
    bool wantsDate = false;         // the banner asks for the date and time ("22555555-555555")
    SimLoaderEnd end = SimLoaderEnd::Reboot;
    int newFirmware = 0;            // the firmware number after a restart; 0 keeps the old one
    SimLoaderFault fault;
    bool echo = false;              // every line is echoed before it is answered
    bool rebootDropsLine = false;   // the unit restarts (and its TCP connection ends) with the
                                    // last byte of its "REBOOT" line

    // Timings in milliseconds.
    int restartMs = 300;            // from "REBOOT" to the loader's banner
    int countdownMs = 5000;         // the loader waits this long for "U"
    int nextLineMs = 300;           // from "Firmware NOK" to the loader's next line
    int endMarkMs = 200;            // from the download's end to the end mark
};

// What the loader is doing; kept in the unit's state so a test can read it.
struct SimLoaderState
{
    enum class Phase
    {
        Application,   // the firmware runs; the loader only hears ":" + ID + "UPL"
        Countdown,     // the loader's banner is out; "U" keeps it, else the firmware starts
        Waiting,       // no valid firmware: the loader waits for a CR or records
        Receiving,     // records are going in
    };

    SimLoaderOptions options;
    Phase phase = Phase::Application;
    qint64 readyAtMs = 0;         // lines before this (a restart) go unheard
    qint64 countdownEndsMs = 0;
    int records = 0;              // S-records taken in the current download
    bool upgraded = false;        // a new loader runs; its first download ends with its countdown
    int baudBeforeUpgrade = 0;
    QByteArray dateRecord;        // the last good "X5" line, without its CR
    int downloads = 0;            // downloads completed
};

QString simLoaderEndName(SimLoaderEnd end);
bool simParseLoaderEnd(const QString& text, SimLoaderEnd* end);
// "kind" or "kind@n": not-srecord, reload, contact-factory, continue-current, silence,
// early-end.
bool simParseLoaderFault(const QString& text, SimLoaderFault* fault);
QString simLoaderFaultNames();

// The banner a loader prints, with its line breaks (no "Firmware NOK", no countdown).
QByteArray simLoaderBanner(const SimLoaderOptions& options);
