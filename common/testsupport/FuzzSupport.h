#pragma once
// What every fuzz target shares. A target is one function, LLVMFuzzerTestOneInput, built
// twice: with libFuzzer (KRV_FUZZ, clang) to search for new faults, and with the corpus
// driver (FuzzCorpusMain.cpp) into a normal test that runs the target's seed corpus, so a
// fault once found stays fixed.
//
// A target calls fuzzSetUp() first, checks what must hold with FUZZ_CHECK and ends by
// aborting on a violation, which both runners report as a failure with the input.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Once per process: a QCoreApplication (unless one exists), every known folder redirected
// to a temporary root, error boxes counted instead of shown. Later calls only keep the
// error log from growing without end.
void fuzzSetUp();

// Error boxes the code under test has asked for so far.
int fuzzErrorBoxCount();

// Reports the violated condition with the detail (written so a reader sees the bytes) and
// aborts.
[[noreturn]] void fuzzFail(const char* condition, const char* file, int line, const QString& detail);

#define FUZZ_CHECK(condition, detail)                                        \
    do {                                                                     \
        if (!(condition))                                                    \
            fuzzFail(#condition, __FILE__, __LINE__, (detail));              \
    } while (false)

// Bytes as readable text: printable ASCII as is, anything else as <nnn>.
QString fuzzVisible(const QByteArray& bytes);
QString fuzzVisible(const QString& latin1Text);

// Reads an input from its front: option bytes first, the rest as the payload.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), qsizetype(size)) {}

    // The next byte (0 once the input is used up).
    quint8 takeByte();
    // Everything not taken yet.
    QByteArray rest() const { return m_bytes.mid(m_pos); }
    const QByteArray& all() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};
