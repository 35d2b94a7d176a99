// Test entry point: a headless QApplication and every known folder redirected to a
// temporary root, so no test touches a user's real documents, settings or logs.
#include "common/services/ErrorHandler.h"
#include "common/testsupport/TestFolders.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TestFolders folders;   // redirects before any program code asks for a folder
    QApplication app(argc, argv);
    // A test that meets the error handler without asking for its box must not block on it.
    setErrorBoxPresenter([](const QString& title, const QString& text) {
        fprintf(stderr, "[error box] %s: %s\n", qPrintable(title), qPrintable(text));
    });
    return RUN_ALL_TESTS();
}
