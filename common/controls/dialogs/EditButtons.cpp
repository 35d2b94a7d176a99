/*
 * Puts an editor's four-button bar into one of two states: setViewButtons enables only button 1
 * and labels it "Exit", and setEditButtons enables all four and turns button 1 into "Cancel". Both
 * reach the buttons through setUp and setIcon, which skip null buttons and store each button's
 * picture number in the "iconNumber" property next to its 16-pixel icon.
 */
#include "common/controls/dialogs/EditButtons.h"

#include "common/controls/msgbox/ResourceIcons.h"

#include <QAbstractButton>
#include <QIcon>

namespace {
void setIcon(QAbstractButton* b, int number)
{
    // The number is kept on the button as well as the drawn icon, so it can be read back from the
    // property.
    b->setProperty("iconNumber", number);
    b->setIcon(QIcon(resourceIcon(number, 16)));
}

void setUp(QAbstractButton* b, bool enabled, const QString& tip, int icon)
{
    if (!b)
        return;
    b->setEnabled(enabled);
    b->setToolTip(tip);
    setIcon(b, icon);
}
} // namespace

void setViewButtons(const EditButtons& buttons, int exitIcon)
{
    setUp(buttons[kEditButtonOk], false, QStringLiteral("Apply changes and exit"), 302);
    setUp(buttons[kEditButtonCancel], true, QStringLiteral("Exit"), exitIcon);
    setUp(buttons[kEditButtonApply], false, QStringLiteral("Apply changes"), 300);
    setUp(buttons[kEditButtonRestore], false, QStringLiteral("Restore parameters that have not been applied yet"), 303);
    // setUp changes only the enabled state, tool tip and icon, so the label needs its own call and
    // its own null check.
    if (buttons[kEditButtonCancel])
        buttons[kEditButtonCancel]->setText(QStringLiteral("Exit"));
}

void setEditButtons(const EditButtons& buttons, bool alreadyEditing, int cancelIcon)
{
    if (alreadyEditing)
        return;
    for (QAbstractButton* b : buttons)
        if (b)
            b->setEnabled(true);
    if (QAbstractButton* b = buttons[kEditButtonCancel]) {
        b->setText(QStringLiteral("Cancel"));
        b->setToolTip(QStringLiteral("Exit without applying changes"));
        setIcon(b, cancelIcon);
    }
}
