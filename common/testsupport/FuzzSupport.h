#pragma once
// What every fuzz target shares. A target is one function, LLVMFuzzerTestOneInput, built
// twice: with libFuzzer (KRV_FUZZ, clang) to search for new faults, and with the corpus
// driver (FuzzCorpusMain.cpp) into a normal test that runs the target's seed corpus, so a
// fault once found stays fixed.
//
// A target calls fuzzSetUp() first, checks what must hold with FUZZ_CHECK and ends by
// aborting on a violation, which both runners report as a failure with the input.
#include <QByteArray>
#include <QList>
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

// An input that begins with a line of options: "<words>\n<payload>". Without a newline the
// whole input is the payload and there are no words.
struct FuzzHeadedInput
{
    QList<QByteArray> words;   // the first line, split at spaces
    QByteArray payload;
};
FuzzHeadedInput fuzzSplitHead(const uint8_t* data, size_t size);
