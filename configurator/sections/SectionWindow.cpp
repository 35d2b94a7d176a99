/*
 * Gives the section windows their shared base: a non-modal dialog in the editor font, with a bar
 * of OK, Cancel, Apply and Restore and one way to unload. OK and Apply call the subclass's
 * butApply_Click, and Restore calls its restore. Cancel, Escape (reject) and the close box all go
 * through close, so closeEvent emits unloaded whichever way the window goes.
 */
#include "configurator/sections/SectionWindow.h"

#include "configurator/editors/EditorLayout.h"

#include <QAbstractButton>
#include <QCloseEvent>

namespace {
constexpr int kMargin = 120;
constexpr int kButtonGap = 60;
const QSize kButtonSize(1000, 520);
} // namespace

SectionWindow::SectionWindow(SectionWindowHost& host, QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(editorFont());
    setModal(false);
}

SectionWindow::~SectionWindow()
{
    editButtons = {};
}

void SectionWindow::buildButtonBar(int windowWidth)
{
    // The bar's left end is the window width less the margin, four buttons and three gaps. For
    // 11580 twips that is 11580 - 120 - 4000 - 180 = 7280. The top of 0 holds only until
    // placeButtonBar moves the buttons.
    const QPoint bar(windowWidth - kMargin - 4 * kButtonSize.width() - 3 * kButtonGap, 0);
    butOk = editBarButton(this, QStringLiteral("butOk"), QStringLiteral("OK"), 0, bar, kButtonSize);
    butCancel = editBarButton(this, QStringLiteral("butCancel"), QStringLiteral("Cancel"), 1, bar, kButtonSize);
    butApply = editBarButton(this, QStringLiteral("butApply"), QStringLiteral("Apply"), 2, bar, kButtonSize);
    butRestore = editBarButton(this, QStringLiteral("butRestore"), QStringLiteral("Restore"), 3, bar, kButtonSize);
    connect(butOk, &QAbstractButton::clicked, this, [this] { butOk_Click(); });
    connect(butCancel, &QAbstractButton::clicked, this, &SectionWindow::butCancel_Click);
    connect(butApply, &QAbstractButton::clicked, this, [this] { butApply_Click(); });
    connect(butRestore, &QAbstractButton::clicked, this, [this] { restore(); });
    editButtons = {butOk, butCancel, butApply, butRestore};
    setViewButtons(editButtons, kExitIcon);
    // The bar has its own row under the frames: it keeps its right end.
    fitButtonBar(editButtons, BarGrowth::Leftward);
}

void SectionWindow::placeButtonBar(int topTwips)
{
    for (QAbstractButton* b : {butOk, butCancel, butApply, butRestore})
        b->move(b->x(), twipsPx(topTwips));
}

void SectionWindow::markChanged()
{
    setEditButtons(editButtons, updating, kCancelIcon);
}

void SectionWindow::butOk_Click()
{
    // OK checks Apply again after applying. If the apply leaves Apply enabled, the window stays
    // open; only a state with nothing left to apply closes it.
    if (butApply->isEnabled())
        butApply_Click();
    if (!butApply->isEnabled())
        close();
}

void SectionWindow::butCancel_Click()
{
    close();
}

void SectionWindow::closeEvent(QCloseEvent* event)
{
    // The close is always accepted, so unloaded is emitted exactly once for each close that
    // reaches here.
    event->accept();
    emit unloaded();
}

void SectionWindow::reject()
{
    close();
}
