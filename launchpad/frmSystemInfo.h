#pragma once
// The table of every firmware version of the application list against the four actions:
// for each cell whether the suite offers a program and whether it is installed.
#include "launchpad/AppList.h"

#include <QDialog>

class QTableWidget;

// What one cell of the table shows.
struct SystemInfoCell
{
    int picture = 301;   // 301 not available, 302 available and installed, 113 available but missing
    QString text;        // twelve blanks + the program name; "" for "None"
};

struct SystemInfoRow
{
    QString versionCaption;
    std::array<SystemInfoCell, kActionCount> cells;
};

// The rows: every entry whose version caption is not "None", in list order.
QList<SystemInfoRow> systemInfoRows(const AppList& list, const QString& launchPadFolder);

class frmSystemInfo : public QDialog
{
    Q_OBJECT
public:
    frmSystemInfo(const AppList& list, const QString& launchPadFolder, QWidget* parent = nullptr);

    QTableWidget* grdTable = nullptr;
    const QList<SystemInfoRow>& rows() const { return m_rows; }

private:
    QList<SystemInfoRow> m_rows;
};
