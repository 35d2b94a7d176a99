#pragma once
// The font dialog with the choice of a text colour beside the font, size and effects, as the
// font dialogs of document programs offer it: a list of the sixteen basic colours under the
// effects, opened on the current font and colour.
#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

// A font and the colour its text is drawn in.
struct TextFont
{
    QFont font;
    QColor color = Qt::black;
};

class FontColorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FontColorDialog(const TextFont& current, QWidget* parent = nullptr);

    TextFont chosen() const;
    QFontDialog* fontChooser() const { return m_fonts; }
    QComboBox* colorChooser() const { return m_colors; }

    // The colours offered, with their names ("Black", "Maroon", ...).
    static const QList<QPair<QString, QColor>>& basicColors();

private:
    QFontDialog* m_fonts = nullptr;
    QComboBox* m_colors = nullptr;
};

// Shows the dialog; false when cancelled (the font is left as it was).
bool chooseTextFont(TextFont& font, QWidget* parent);
