// Fuzz target: an opened KRVCFG0111 file, in any of its three layouts (the present one, the
// five-field S line, the oldest with its setting list behind the separator), brought up to
// the present records. A file whose S line names its model, saved as the program saves it
// (the upgraded records, the byte 250, the S line of its model), reads back in the present
// layout with the same records and the same model.
//
// The input is the file's bytes (Latin-1); a file without the byte 250 is not this
// program's and is not read.
#include "common/testsupport/FuzzSupport.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/Krv111Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);
    if (!text.contains(QChar(kKrv111Separator)))
        return 0;
    const Krv111FileText read = readKrv111FileText(text);
    // A refused file is not opened; one of no known model is not saved with an S line of its own.
    if (!read.refusal.isEmpty() || !read.modelKnown)
        return 0;

    const QString sLine = sLineOf(read.flags);
    const QString saved = read.dataString + QChar(kKrv111Separator) + sLine + QStringLiteral("\r\n");
    const Krv111FileText again = readKrv111FileText(saved);
    const QString detail = fuzzVisible(bytes) + QStringLiteral("\nsaved: ") + fuzzVisible(saved);
    FUZZ_CHECK(again.layout == Krv111Layout::Present && !again.twoMasks, detail);
    FUZZ_CHECK(again.dataString == read.dataString, detail + QStringLiteral("\nread again: ") + fuzzVisible(again.dataString));
    FUZZ_CHECK(again.modelKnown && again.fileModelText == read.fileModelText && again.modelType == read.modelType
                   && sLineOf(again.flags) == sLine,
               detail);
    return 0;
}
