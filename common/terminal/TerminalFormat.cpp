#include "common/terminal/TerminalFormat.h"

FormattedData formatTerminalData(const QString& data, bool sentText, const TerminalDisplayOptions& options,
                                 bool& pendingCR)
{
    FormattedData out;
    if (options.hex) {
        if (sentText)
            out.text += QLatin1Char('\n');
        for (const QChar ch : data)
            out.text += QStringLiteral("%1 ").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        if (sentText)
            out.text += QLatin1Char('\n');
        return out;
    }

    for (const QChar ch : data) {
        const ushort code = ch.unicode();
        if (code == '\r') {
            pendingCR = true;
            if (options.displayControls)
                out.text += QStringLiteral("<CR>");
            continue;
        }
        if (code == '\n') {
            if (options.displayControls)
                out.text += QStringLiteral("<LF>");
            out.text += QLatin1Char('\n');
            pendingCR = false;
            continue;
        }
        // A carriage return without its line feed still ends the line.
        if (pendingCR)
            out.text += QLatin1Char('\n');
        pendingCR = false;
        if (code == 8) {
            if (!out.text.isEmpty())
                out.text.chop(1);
            else
                ++out.removeFromLog;
        } else if (code >= 32 && code <= 127) {
            out.text += ch;
        } else if (options.displayControls) {
            out.text += QLatin1Char('<') + QString::number(code) + QLatin1Char('>');
        } else {
            out.text += ch;
        }
    }
    return out;
}
