#pragma once
// Showing the report in the main window's rich-text box: plain text with every "Change"
// in red. The report itself is built without a window (ConfigReport.h).
#include <QString>

class QTextDocument;
class QTextEdit;

// Replaces the document's content with the report text (CR LF line ends) and colours
// every "Change" red.
void setReportDocument(QTextDocument& document, const QString& reportText);

// The same in the report box, keeping the cursor where it was with nothing selected.
void showReport(QTextEdit& box, const QString& reportText);

// The report box's text as a file takes it: lines joined by CR LF.
QString reportBoxText(const QTextEdit& box);

// Lines joined by CR LF, whatever line ends the text had.
QString crLfText(const QString& text);

// The reminder of the values still to be set ("Keep reporting" / "Stop reporting").
// Returns false when the user chose to stop the reminders.
bool askKeepReportingRequired(const QString& missingParameters, const QString& programTitle);
