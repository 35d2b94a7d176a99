#pragma once
// The progress text of a firmware upload in "Sent Data".
#include <QString>

// mm:ss below an hour, h:mm:ss from an hour on (whole seconds, cut, not rounded).
QString formatUploadTime(qint64 ms);

// "Uploading firmware... " + whole percentage + CR LF + "Elapsed   time: " + elapsed + CR LF
// + "Estimated time: " + elapsed / progress + three blanks + CR LF.
QString uploadProgressText(qint64 sent, qint64 total, qint64 elapsedMs);

// The spinner shown every third record in the last of those blanks: "-", "\", "|", "/".
QChar uploadSpinner(int turn);
