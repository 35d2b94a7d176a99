// Fuzz target: the launch pad's saved-connections file. Every non-empty line is a
// connection with settings the link can take, and a connection the editor saves and loads
// again shows the same row: what the file gives back, the editor writes back unchanged.
//
// The input is the file's bytes.
#include "common/testsupport/FuzzSupport.h"
#include "launchpad/SavedConnections.h"

#include <QRegularExpression>

namespace {

QString rowText(const SavedRow& row)
{
    QStringList cells(row.begin(), row.end());
    return fuzzVisible(cells.join(QStringLiteral(" | ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = fuzzVisible(text);

    int lines = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    const QList<CommSettings> list = parseSavedConnections(text);
    FUZZ_CHECK(list.size() == lines, detail);

    for (const CommSettings& c : list) {
        FUZZ_CHECK(c.baudIndex >= 0 && c.baudIndex <= 7, detail);
        FUZZ_CHECK(c.parityIndex >= 0 && c.parityIndex <= 2, detail);
        FUZZ_CHECK(c.tcpPort >= 0 && c.tcpPort <= 65535, detail);
        FUZZ_CHECK(c.commPort != 0, detail);

        // Saved from the editor and loaded again, twice: the second time changes nothing.
        const SavedRow row = savedRowFor(c);
        const QString line = getTextToSave(row, isEthernet(c));
        const CommSettings loaded = parseSavedConnection(line);
        const SavedRow rowAgain = savedRowFor(loaded);
        const QString lineAgain = getTextToSave(rowAgain, isEthernet(loaded));
        FUZZ_CHECK(lineAgain == line, detail + QStringLiteral("\nsaved: ") + fuzzVisible(line)
                                          + QStringLiteral("\nsaved again: ") + fuzzVisible(lineAgain));
        FUZZ_CHECK(savedRowFor(parseSavedConnection(lineAgain)) == rowAgain,
                   detail + QStringLiteral("\nrow: ") + rowText(rowAgain));
        FUZZ_CHECK(loaded.name == c.name && loaded.model == c.model && loaded.ipAddress == c.ipAddress, detail);
        FUZZ_CHECK(isEthernet(loaded) == isEthernet(c), detail);
    }
    return 0;
}
