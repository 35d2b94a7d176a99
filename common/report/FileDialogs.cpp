#include "common/report/FileDialogs.h"

#include <QFileDialog>

QString configFileFilter() { return QStringLiteral("Configuration Files (*.txt)"); }
QString configFileSuffix() { return QStringLiteral("txt"); }

QString showFileDialog(QWidget* parent, const QString& defaultName, bool forOpen)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(forOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(forOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(configFileFilter());
    dialog.setDefaultSuffix(configFileSuffix());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
