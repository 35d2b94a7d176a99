/*
 * LogOutput gathers Latin-1 bytes in one block and, once a save file is attached and the block
 * reaches kBlockBytes, writes it out and empties it. writeLogFile runs a producer into such an
 * output over an unbuffered QSaveFile, flushes the rest and commits only when no write failed;
 * otherwise it cancels and reports number 75 or 7. logOutputBytes runs the same producer without a
 * file, so the block keeps everything.
 */
#include "common/logfile/LogOutput.h"

#include "common/logfile/LogProgress.h"
#include "common/text/NumberText.h"

#include <QSaveFile>
#include <new>

namespace {
constexpr long kFileError = 75;
constexpr long kOutOfMemory = 7;
} // namespace

LogOutput::LogOutput(QSaveFile* file) : m_file(file)
{
    // The extra room lets an append of up to 4096 bytes carry the block past the limit before
    // flushFull writes it, without the block growing.
    m_block.reserve(kBlockBytes + 4096);
}

void LogOutput::appendText(QStringView text)
{
    const qsizetype at = m_block.size();
    m_block.resize(at + text.size());
    char* to = m_block.data() + at;
    for (const QChar c : text)
        *to++ = c.unicode() < 256 ? char(c.unicode()) : '?';
    flushFull();
}

void LogOutput::appendFixed(double value, int decimals)
{
    appendFixedText(m_block, value, decimals);
    flushFull();
}

bool LogOutput::flush()
{
    if (!m_file || m_block.isEmpty())
        return !failed();
    // After a failure the block is still emptied below, so memory stays at one block while the
    // producer runs on.
    if (!failed()) {
        // The file is unbuffered: every write reaches the system, so a disk that fills up
        // part-way is refused with the system's own reason.
        qsizetype written = 0;
        while (written < m_block.size()) {
            const qint64 n = m_file->write(m_block.constData() + written, m_block.size() - written);
            if (n <= 0) {
                // A refused write sets m_error, which makes failed() true for the rest of the
                // output.
                m_error = m_file->errorString();
                break;
            }
            written += qsizetype(n);
        }
    }
    m_block.resize(0);
    return !failed();
}

QString logOutOfMemoryWriteText(const QString& path)
{
    return QStringLiteral("Out of memory: there was not enough memory to write ") + path
           + QStringLiteral(". Nothing was written; close other programs and try again.");
}

QByteArray logOutputBytes(const LogProducer& produce)
{
    LogOutput out;
    produce(out);
    return out.takeBytes();
}

bool writeLogFile(const QString& path, const LogProducer& produce, LogProgress* progress, ErrorInfo* error)
{
    const auto fail = [error](long number, const QString& why) {
        if (error)
            *error = ErrorInfo{number, why, QString()};
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(kFileError, file.errorString() + QStringLiteral(": ") + path);
    try {
        LogOutput out(&file);
        produce(out);
        if (!out.flush()) {
            // The temporary file is dropped and the target stays as it was.
            file.cancelWriting();
            return fail(kFileError, out.errorString() + QStringLiteral(": ") + path);
        }
    } catch (const std::bad_alloc&) {
        // What was gathered is gone with the stack; the temporary file goes with the save file.
        file.cancelWriting();
        return fail(kOutOfMemory, logOutOfMemoryWriteText(path));
    }
    if (!file.commit())
        return fail(kFileError, file.errorString() + QStringLiteral(": ") + path);
    if (progress)
        progress->finish(QString());
    return true;
}

bool writeLogFile(const QString& path, const QString& procedure, const LogProducer& produce, LogProgress* progress)
{
    ErrorInfo error;
    if (writeLogFile(path, produce, progress, &error))
        return true;
    error.source = QStringLiteral("frmLog");
    handleError(procedure, error);
    return false;
}
