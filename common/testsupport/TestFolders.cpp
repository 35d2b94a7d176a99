/*
 * Points KRV_FOLDER_ROOT at a fresh temporary folder while the object lives, then restores the
 * variable.
 */
#include "common/testsupport/TestFolders.h"

#include <QTemporaryDir>

TestFolders::TestFolders()
    : m_dir(std::make_unique<QTemporaryDir>())
{
    // Whether the variable was set is kept apart from its value, so a previously empty value is
    // put back rather than unset.
    m_hadPrevious = qEnvironmentVariableIsSet("KRV_FOLDER_ROOT");
    m_previous = qgetenv("KRV_FOLDER_ROOT");
    qputenv("KRV_FOLDER_ROOT", m_dir->path().toLocal8Bit());
}

TestFolders::~TestFolders()
{
    if (m_hadPrevious)
        qputenv("KRV_FOLDER_ROOT", m_previous);
    else
        qunsetenv("KRV_FOLDER_ROOT");
}

QString TestFolders::root() const
{
    return m_dir->path();
}
