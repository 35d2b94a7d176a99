#pragma once
// What a unit's boot loader says, as the upload dialogue reads it.
#include <QString>
#include <QStringList>
#include <optional>

namespace LoaderMark {
inline const QString Banner = QStringLiteral("BOOTLOADER");              // family: comma field 3
inline const QString HalbrickBanner = QStringLiteral("LOADER=Halbrick"); // family: comma field 2
inline const QString WantsDate = QStringLiteral("22555555-555555");
inline const QString Countdown = QStringLiteral("starting i");
inline const QString CountdownEnd = QStringLiteral("starting in");
inline const QString FirmwareNok = QStringLiteral("Firmware NOK");
inline const QString Taken = QStringLiteral("*");
inline const QString SendRecordsNow = QStringLiteral("send S-records now...");
inline const QString CommandOk = QStringLiteral("Command OK.");
inline const QString StartLoading = QStringLiteral("Start loading...");
inline const QString DownloadDone = QStringLiteral("S-file download finished successfully.");
inline const QString NotSRecord = QStringLiteral("Received line is not a S-record.");
inline const QString Reboot = QStringLiteral("REBOOT");
inline const QString SystemReboot = QStringLiteral("System reboot.");
inline const QString LoaderUpgraded = QStringLiteral("Bootloader upgrade completed successfully.");
// The marks of a failed download.
inline const QStringList Errors = {
    QStringLiteral("Please reload again."),
    QStringLiteral("System will continue with current firmware."),
    NotSRecord,
    QStringLiteral("contact factory for more help!"),
};
} // namespace LoaderMark

// Where the loader's banner begins in a text (-1 when there is none): "BOOTLOADER", else
// "LOADER=Halbrick".
qsizetype loaderBannerStart(const QString& text);

// The flash family a text states: comma field 3 after a "BOOTLOADER" banner, field 2 after a
// "LOADER=Halbrick" one, counting the text before the first comma as field 0 (a text that
// begins with the banner, or a whole reply with no comma before it). Nothing without a banner.
std::optional<qint32> loaderFamily(const QString& text);

// The first error mark in a text ("" when there is none).
QString loaderErrorMark(const QString& text);
