#pragma once
// Where a log or an export goes as it is produced: Latin-1 bytes gathered into blocks, each
// block written through a save file once it is full, so that a file of any size takes no
// more memory than a block (or all of it kept in memory, for the tests).
#include "common/services/ErrorHandler.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <utility>

class LogProgress;
class QSaveFile;

class LogOutput
{
public:
    // Everything kept in memory: bytes() holds it.
    LogOutput() = default;
    // Through a save file opened for writing.
    explicit LogOutput(QSaveFile* file);
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

    void append(QByteArrayView bytes)
    {
        m_block.append(bytes);
        flushFull();
    }
    void append(char c)
    {
        m_block.append(c);
        flushFull();
    }
    // Text of Latin-1 characters (one beyond it goes as '?', as latin1Bytes writes it).
    void appendText(QStringView text);
    // fixedText of the value.
    void appendFixed(double value, int decimals);
    void endLine() { append(QByteArrayView("\r\n")); }

    // A write to the file failed (the disk is full): what follows goes nowhere, and the
    // producer may stop.
    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // Writes what is still gathered; false on a failed write.
    bool flush();
    // What was produced, when kept in memory.
    QByteArray takeBytes() { return std::exchange(m_block, QByteArray()); }

private:
    void flushFull()
    {
        if (m_file && m_block.size() >= kBlockBytes)
            flush();
    }

    static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
    QSaveFile* m_file = nullptr;
    QByteArray m_block;
    QString m_error;
};

using LogProducer = std::function<void(LogOutput&)>;

// What produce() makes, kept in memory.
QByteArray logOutputBytes(const LogProducer& produce);

// Writes what produce() makes to path as it comes, through a temporary file in the target's
// folder that replaces the target only when everything was written. When the folder refuses
// the file, the disk fills up or memory runs out on the way, the temporary file is removed,
// any earlier file stays as it was, and error (when given) says why: number 75 (the file) or
// 7 (memory). A written file ends the progress (the done picture and the countdown).
bool writeLogFile(const QString& path, const LogProducer& produce, LogProgress* progress = nullptr,
                  ErrorInfo* error = nullptr);

// What a write that ran out of memory says (number 7).
QString logOutOfMemoryWriteText(const QString& path);

// writeLogFile with a failure reported under procedure through the error handler.
bool writeLogFile(const QString& path, const QString& procedure, const LogProducer& produce,
                  LogProgress* progress = nullptr);
