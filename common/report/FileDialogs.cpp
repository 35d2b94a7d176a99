/*
 * Turns a "Name|pattern|" filter string into a dialog name filter plus a lowercase default suffix,
 * and runs one modal open or save file dialog with them. configFileFilterSpec fixes the
 * configuration file's pair, which the two accessors read.
 */
#include "common/report/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

FileFilter fileFilterFromPattern(const QString& pattern, const QString& defaultExtension)
{
    // "Name (*.a)|*.a|Other (*.b)|*.b|": the names stand at the even places; the patterns
    // after them are already in the names, which is what the dialog needs.
    const QStringList parts = pattern.split(QLatin1Char('|'));
    QStringList names;
    // Example: "Configuration Files (*.txt)|*.txt|" splits into three parts; places 0 and 2 hold
    // the name and the empty string after the trailing bar, which is dropped.
    for (int i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    // Leading dots and case are removed, so ".TXT" or "TXT" both become "txt".
    QString suffix = defaultExtension.trimmed();
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    return FileFilter{names.join(QStringLiteral(";;")), suffix.toLower()};
}

FileFilter configFileFilterSpec()
{
    return fileFilterFromPattern(QStringLiteral("Configuration Files (*.txt)|*.txt|"), QStringLiteral("TXT"));
}

QString configFileFilter() { return configFileFilterSpec().filter; }
QString configFileSuffix() { return configFileFilterSpec().defaultSuffix; }

QString showFileDialog(QWidget* parent, const QString& defaultName, bool forOpen, const FileFilter& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(forOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(forOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!filter.filter.isEmpty())
        dialog.setNameFilter(filter.filter);
    if (!filter.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(filter.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    // Cancel, closing the window or an accept with no selected file all give an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
