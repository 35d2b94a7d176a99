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

    // Printable text passes as it is, copied a stretch at a time up to each character
    // written otherwise; a piece with none of them is the piece itself.
    qsizetype passedFrom = 0;   // data[passedFrom, i) passes and is not copied yet
    const auto copyTo = [&](qsizetype i) {
        if (passedFrom == 0 && i == data.size() && out.text.isEmpty())
            out.text = data;
        else
            out.text.append(QStringView(data).mid(passedFrom, i - passedFrom));
        passedFrom = i;
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const ushort code = data.at(i).unicode();
        const bool asItIs = (code >= 32 && code <= 127)
            || (!options.displayControls && code != '\r' && code != '\n' && code != 8);
        if (asItIs && !pendingCR)
            continue;
        copyTo(i);
        if (!asItIs)
            passedFrom = i + 1;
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
        if (asItIs)
            continue;
        if (code == 8) {
            if (!out.text.isEmpty())
                out.text.chop(1);
            else
                ++out.removeFromLog;
        } else {
            out.text += QLatin1Char('<') + QString::number(code) + QLatin1Char('>');
        }
    }
    copyTo(data.size());
    return out;
}
