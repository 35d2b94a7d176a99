/*
 * A font dialog with a colour list, built by placing a QFontDialog inside this dialog as a plain
 * child widget and adding a combo box of named colours under it. The constructor opens both on the
 * given TextFont, and chosen() reads them back together. chooseTextFont runs the dialog modally
 * and writes the result only on OK.
 */
#include "common/controls/dialogs/FontColorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

const QList<QPair<QString, QColor>>& FontColorDialog::basicColors()
{
    // The list is built once, on the first call, and shared by every dialog; the combo box stores
    // each QColor as its item data.
    static const QList<QPair<QString, QColor>> colors = {
        {QStringLiteral("Black"), QColor(0, 0, 0)},        {QStringLiteral("Maroon"), QColor(128, 0, 0)},
        {QStringLiteral("Green"), QColor(0, 128, 0)},      {QStringLiteral("Olive"), QColor(128, 128, 0)},
        {QStringLiteral("Navy"), QColor(0, 0, 128)},       {QStringLiteral("Purple"), QColor(128, 0, 128)},
        {QStringLiteral("Teal"), QColor(0, 128, 128)},     {QStringLiteral("Gray"), QColor(128, 128, 128)},
        {QStringLiteral("Silver"), QColor(192, 192, 192)}, {QStringLiteral("Red"), QColor(255, 0, 0)},
        {QStringLiteral("Lime"), QColor(0, 255, 0)},       {QStringLiteral("Yellow"), QColor(255, 255, 0)},
        {QStringLiteral("Blue"), QColor(0, 0, 255)},       {QStringLiteral("Fuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("Aqua"), QColor(0, 255, 255)},     {QStringLiteral("White"), QColor(255, 255, 255)},
    };
    return colors;
}

FontColorDialog::FontColorDialog(const TextFont& current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    // The font chooser lives inside this dialog, which owns the buttons.
    m_fonts = new QFontDialog(current.font, this);
    m_fonts->setObjectName(QStringLiteral("fontChooser"));
    // Qt::Widget turns the font dialog into a child widget laid out inside this one. The
    // non-native option is needed because a native font dialog opens its own window. NoButtons
    // leaves OK and Cancel to this dialog's button box.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fonts->setCurrentFont(current.font);

    m_colors = new QComboBox(this);
    m_colors->setObjectName(QStringLiteral("cboColor"));
    for (const auto& [name, color] : basicColors()) {
        QPixmap swatch(16, 12);
        swatch.fill(color);
        m_colors->addItem(QIcon(swatch), name, color);
    }
    // The match is made on the stored QColor, so a colour equal to a basic one selects its named
    // entry.
    int index = m_colors->findData(current.color);
    if (index < 0) {
        // A colour chosen elsewhere stays on offer.
        QPixmap swatch(16, 12);
        swatch.fill(current.color);
        // The entry is named by its "#rrggbb" text and is added only to this dialog's list, not to
        // basicColors().
        m_colors->addItem(QIcon(swatch), current.color.name(), current.color);
        index = m_colors->count() - 1;
    }
    m_colors->setCurrentIndex(index);
    auto* colorLabel = new QLabel(QStringLiteral("&Color:"), this);
    colorLabel->setBuddy(m_colors);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_colors);
    colorRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

TextFont FontColorDialog::chosen() const
{
    // The colour is read from the selected item's data, so an added entry reads back as exactly
    // the colour passed in.
    return {m_fonts->currentFont(), m_colors->currentData().value<QColor>()};
}

bool chooseTextFont(TextFont& font, QWidget* parent)
{
    FontColorDialog dialog(font, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On cancel the caller's font is not touched.
    font = dialog.chosen();
    return true;
}
