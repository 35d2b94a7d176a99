/*
 * Builds the dialog that shows each firmware version of the application list against the actions,
 * one picture per cell saying whether the version offers a program and whether that program's file
 * is present. systemInfoRows works out the rows from the list and the launch pad folder, checking
 * each offered program on disk. The constructor keeps those rows in m_rows and turns each into one
 * table row, under a legend of the three pictures and an Exit button.
 */
#include "launchpad/frmSystemInfo.h"

#include "common/controls/msgbox/ResourceIcons.h"
#include "common/platform/Twips.h"
#include "common/record/ProductTexts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Picture numbers passed to resourceIcon; kNotAvailable equals the default picture of
// SystemInfoCell.
constexpr int kNotAvailable = 301;
constexpr int kInstalled = 302;
constexpr int kMissing = 113;
} // namespace

QList<SystemInfoRow> systemInfoRows(const AppList& list, const QString& launchPadFolder)
{
    QList<SystemInfoRow> rows;
    for (const AppListEntry& e : list.entries) {
        // Entries captioned kNoProgram get no row at all.
        if (e.versionCaption == kNoProgram)
            continue;
        SystemInfoRow row;
        row.versionCaption = e.versionCaption;
        for (int k = 0; k < kActionCount; ++k) {
            // An action without a program gets the not-available picture and empty text, and its
            // file is not checked.
            if (!e.hasProgram(k)) {
                row.cells[k] = {kNotAvailable, QString()};
                continue;
            }
            // Installed only when the path from programFilePath is an existing regular file; a
            // missing file or a directory gives kMissing.
            const bool installed = QFileInfo(programFilePath(launchPadFolder, e.appNames[k])).isFile();
            // The twelve leading blanks stay in rows(); the table trims them before display.
            row.cells[k] = {installed ? kInstalled : kMissing, QString(12, QLatin1Char(' ')) + e.appNames[k]};
        }
        rows.append(row);
    }
    return rows;
}

frmSystemInfo::frmSystemInfo(const AppList& list, const QString& launchPadFolder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(product::textTransformer() + QStringLiteral(" Applications List"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(twipsToPixels(11835), twipsToPixels(7500));

    auto* legend = new QHBoxLayout;
    const struct { int picture; const char* text; } items[] = {
        {kNotAvailable, "Not Available"},
        {kInstalled, "Available and Installed"},
        {kMissing, "Available but not installed or missing"},
    };
    for (const auto& item : items) {
        auto* pic = new QLabel(this);
        pic->setPixmap(resourceIcon(item.picture, 24));
        legend->addWidget(pic);
        legend->addWidget(new QLabel(QString::fromLatin1(item.text), this));
        legend->addSpacing(20);
    }
    legend->addStretch();
    auto* butExit = new QToolButton(this);
    butExit->setText(QStringLiteral("Exit"));
    butExit->setToolTip(QStringLiteral("Exit"));
    butExit->setIcon(resourceIcon(200, 24));
    butExit->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    legend->addWidget(butExit);
    connect(butExit, &QToolButton::clicked, this, &QDialog::accept);

    m_rows = systemInfoRows(list, launchPadFolder);
    // One column for the version caption plus one per action, and one row per entry kept by
    // systemInfoRows.
    grdTable = new QTableWidget(int(m_rows.size()), 1 + kActionCount, this);
    QStringList headings{QStringLiteral("Firmware Version")};
    headings += actionCaptions();
    grdTable->setHorizontalHeaderLabels(headings);
    grdTable->verticalHeader()->hide();
    // The table is read-only and selects nothing.
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->setSelectionMode(QAbstractItemView::NoSelection);
    grdTable->horizontalHeader()->setFixedHeight(twipsToPixels(600));
    grdTable->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grdTable->setColumnWidth(0, twipsToPixels(2400));
    for (int k = 1; k <= kActionCount; ++k)
        grdTable->setColumnWidth(k, twipsToPixels(2230));
    grdTable->setIconSize(QSize(24, 24));
    for (int r = 0; r < m_rows.size(); ++r) {
        const SystemInfoRow& row = m_rows.at(r);
        grdTable->setRowHeight(r, twipsToPixels(550));
        auto* caption = new QTableWidgetItem(row.versionCaption);
        caption->setTextAlignment(Qt::AlignCenter);
        grdTable->setItem(r, 0, caption);
        for (int k = 0; k < kActionCount; ++k) {
            const SystemInfoCell& cell = row.cells[k];
            // A not-available cell holds a centred label widget and no item, so it has no text.
            if (cell.picture == kNotAvailable) {
                // The picture alone, centred.
                auto* pic = new QLabel;
                pic->setPixmap(resourceIcon(cell.picture, 24));
                pic->setAlignment(Qt::AlignCenter);
                grdTable->setCellWidget(r, k + 1, pic);
                continue;
            }
            // trimmed() drops the twelve leading blanks that systemInfoRows put before the name.
            auto* item = new QTableWidgetItem(resourceIcon(cell.picture, 24), cell.text.trimmed());
            // k is the action index, so only the first action column (table column 1) is centred.
            item->setTextAlignment(k == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            grdTable->setItem(r, k + 1, item);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(legend);
    layout->addWidget(grdTable);
}
