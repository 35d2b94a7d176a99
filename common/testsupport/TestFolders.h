#pragma once
#include <QString>
#include <memory>

class QTemporaryDir;

// Points the suite's folder root (KRV_FOLDER_ROOT) at a fresh temporary folder for the
// life of the object and restores the previous value afterwards.
class TestFolders
{
public:
    TestFolders();
    ~TestFolders();
    QString root() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
