/*
 * Asks the user a question in a message box, or answers it without showing one. myMsgBox derives
 * the buttons and default answer from the flags, then tries in turn: refusal while another box is
 * open, the ending-program path, the script, a no-window fallback, and finally a modal
 * frmMyMsgBox. Every path records its outcome through MsgBoxScript; a shown box is logged before
 * it waits, and its answer is patched in afterwards. g_msgBoxOpen keeps one box at a time, and
 * g_shownBox lets closeOpenMsgBox() end the shown box from outside.
 */
#include "common/controls/msgbox/MyMsgBox.h"

#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/frmMyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "common/platform/SystemSound.h"
#include "common/services/ErrorHandler.h"
#include "common/services/ProgramEvents.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>

namespace {

// One box at a time in the whole program: a modal box belongs to the one user-interface
// thread, not to a program context.
bool g_msgBoxOpen = false;
// Becomes null by itself if the box is destroyed.
QPointer<frmMyMsgBox> g_shownBox;

// Clears the flag on every exit from its block, the early scripted return included. It never
// nests, since myMsgBox returns Refused first while the flag is set.
struct OpenFlag
{
    OpenFlag() { g_msgBoxOpen = true; }
    ~OpenFlag() { g_msgBoxOpen = false; }
};

// May return null, and the box is then shown without a parent.
QWidget* ownerWindow()
{
    QWidget* w = QApplication::activeWindow();
    // Tool windows (the progress window) may go away while the box is open; the box
    // belongs to the window behind them.
    while (w && (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

// A hidden or missing owner centres the box on the free area of its screen instead.
void centreOnOwner(QWidget* box, QWidget* owner)
{
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* s = box->screen())
        area = s->availableGeometry();
    if (area.isValid())
        box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
}

MsgBoxRecord recordOf(const MsgBoxRequest& r, int answer, bool scripted)
{
    MsgBoxRecord rec;
    rec.title = r.title;
    rec.message = r.message;
    rec.flags = r.flags;
    rec.timeOutSeconds = r.timeOutSeconds;
    rec.buttons = r.buttons;
    rec.answer = answer;
    rec.scripted = scripted;
    return rec;
}

} // namespace

QList<MsgBoxButton> msgBoxButtons(int flags, int timeOutSeconds, const QString& caption1,
                                  const QString& caption2, const QString& caption3)
{
    QList<MsgBoxButton> buttons;
    switch (flags & MsgBoxFlags::ButtonsMask) {
    case MsgBoxFlags::OkCancel:
        buttons = {{QStringLiteral("Ok"), MsgBoxResult::Ok}, {QStringLiteral("Cancel"), MsgBoxResult::Cancel}};
        break;
    case MsgBoxFlags::YesNoCancel:
        buttons = {{QStringLiteral("Yes"), MsgBoxResult::Yes},
                   {QStringLiteral("No"), MsgBoxResult::No},
                   {QStringLiteral("Cancel"), MsgBoxResult::Cancel}};
        break;
    case MsgBoxFlags::YesNo:
        buttons = {{QStringLiteral("Yes"), MsgBoxResult::Yes}, {QStringLiteral("No"), MsgBoxResult::No}};
        break;
    case MsgBoxFlags::RetryCancel:
        buttons = {{QStringLiteral("Retry"), MsgBoxResult::Retry}, {QStringLiteral("Cancel"), MsgBoxResult::Cancel}};
        break;
    // Covers OkOnly and any button value not listed above.
    default:
        // A plain note with a time-out closes by itself and has no button.
        if (timeOutSeconds <= 0)
            buttons = {{QStringLiteral("Ok"), MsgBoxResult::Ok}};
        break;
    }
    // Custom captions replace buttons by position, and only buttons that exist: caption3 on a
    // YesNo box is ignored.
    const QString custom[3] = {caption1, caption2, caption3};
    for (int i = 0; i < buttons.size(); ++i) {
        if (!custom[i].isEmpty())
            buttons[i].caption = custom[i];
    }
    return buttons;
}

// Returns -1 for no buttons. A default beyond the buttons falls back to the first: YesNo with
// DefaultButton3 gives 2, which is not below 2, so 0 (Yes).
int msgBoxDefaultIndex(int flags, int buttonCount)
{
    if (buttonCount <= 0)
        return -1;
    int index = 0;
    switch (flags & MsgBoxFlags::DefaultMask) {
    case MsgBoxFlags::DefaultButton2:
        index = 1;
        break;
    case MsgBoxFlags::DefaultButton3:
        index = 2;
        break;
    default:
        break;
    }
    return index < buttonCount ? index : 0;
}

int msgBoxDefaultAnswer(int flags, int timeOutSeconds, const QString& caption1, const QString& caption2,
                        const QString& caption3)
{
    const QList<MsgBoxButton> buttons = msgBoxButtons(flags, timeOutSeconds, caption1, caption2, caption3);
    const int index = msgBoxDefaultIndex(flags, int(buttons.size()));
    // A box with no button, such as a timed plain note, answers Cancel.
    return index < 0 ? MsgBoxResult::Cancel : buttons[index].code;
}

QString msgBoxSoundAlias(int flags)
{
    switch (flags & MsgBoxFlags::IconMask) {
    case MsgBoxFlags::Critical:
        return QStringLiteral("SystemHand");
    case MsgBoxFlags::Exclamation:
    case MsgBoxFlags::Information:
        return QStringLiteral("SystemExclamation");
    case MsgBoxFlags::Question:
        return QStringLiteral("SystemQuestion");
    default:
        return QString();
    }
}

int msgBoxPictureNumber(int flags)
{
    switch (flags & MsgBoxFlags::IconMask) {
    case MsgBoxFlags::Critical:
        return 110;
    case MsgBoxFlags::Exclamation:
        return 111;
    case MsgBoxFlags::Question:
        return 113;
    case MsgBoxFlags::Information:
        return MsgBoxPictureInformation;
    default:
        return MsgBoxPictureNone;
    }
}

bool msgBoxOpen()
{
    return g_msgBoxOpen;
}

void closeOpenMsgBox()
{
    // Rejects the box as its close box would, so exec() in myMsgBox returns and the result is read
    // as usual.
    if (g_shownBox)
        static_cast<QDialog*>(g_shownBox.data())->reject();   // as its close box
}

int myMsgBox(const QString& message, int flags, const QString& title, int timeOutSeconds,
             const QString& fontName, const QString& caption1, const QString& caption2,
             const QString& caption3)
{
    // A negative time-out is clamped to none before the buttons are chosen, because a time-out
    // takes away a plain note's Ok button.
    if (timeOutSeconds < 0)
        timeOutSeconds = 0;

    MsgBoxRequest request;
    request.message = message;
    request.flags = flags;
    request.title = title;
    request.timeOutSeconds = timeOutSeconds;
    request.fontName = fontName;
    request.captions = {caption1, caption2, caption3};
    for (const MsgBoxButton& b : msgBoxButtons(flags, timeOutSeconds, caption1, caption2, caption3)) {
        request.buttons << b.caption;
        request.buttonCodes << b.code;
    }
    request.defaultAnswer = msgBoxDefaultAnswer(flags, timeOutSeconds, caption1, caption2, caption3);

    // A second box, even one asked for from inside a script handler, is not shown but is still
    // recorded and logged with the refusal answer.
    if (g_msgBoxOpen) {
        MsgBoxScript::record(recordOf(request, MsgBoxResult::Refused, false));
        return MsgBoxResult::Refused;
    }
    // An error or a warning is what a person watching the program sees; the demonstration sees
    // its note.
    if (const int icon = flags & MsgBoxFlags::IconMask; icon == MsgBoxFlags::Critical || icon == MsgBoxFlags::Exclamation)
        noteProgramEvent(ProgramEvent::ErrorBoxShown);

    if (EndRequests::requested()) {
        // The system is ending the program: no one may be there to answer, and a box would
        // hold the end. The box is not shown; it answers as its close box would, and its text
        // goes to the error stream.
        std::fprintf(stderr, "%s\n%s\n", title.toLocal8Bit().constData(), message.toLocal8Bit().constData());
        MsgBoxScript::record(recordOf(request, MsgBoxResult::Cancel, false));
        return MsgBoxResult::Cancel;
    }

    {
        // The flag is raised while the script answers, so a box asked for from inside a handler is
        // refused rather than recursing.
        OpenFlag open;
        int answer = 0;
        if (MsgBoxScript::answers(request, &answer)) {
            const QString alias = msgBoxSoundAlias(flags);
            if (!alias.isEmpty())
                playSystemSound(alias);
            MsgBoxScript::record(recordOf(request, answer, true));
            return answer;
        }
    }

    // Checked after the script, so a program without a QApplication can still be driven by one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No window system: the text goes to the error stream and the default button answers.
        std::fprintf(stderr, "%s\n%s\n", title.toLocal8Bit().constData(), message.toLocal8Bit().constData());
        MsgBoxScript::record(recordOf(request, request.defaultAnswer, false));
        return request.defaultAnswer;
    }

    int result = 0;
    qint64 loggedAt = -1;
    {
        OpenFlag open;
        QWidget* owner = ownerWindow();
        // Held by QPointer because the box can be destroyed during exec(), for instance together
        // with its owner; the result is read only if the box still exists.
        QPointer<frmMyMsgBox> box = new frmMyMsgBox(owner);
        box->ctr = flags;
        box->setWindowTitle(QStringLiteral(" ") + title);
        box->timeOut = timeOutSeconds;
        box->msgFont = fontName;
        box->butCaption1 = caption1;
        box->butCaption2 = caption2;
        box->butCaption3 = caption3;
        box->setMessage(message);
        centreOnOwner(box, owner);
        // Set before exec() so that closeOpenMsgBox() can reach the box, and cleared as soon as it
        // returns.
        g_shownBox = box;
        // In the log before it waits: whatever closes it, the box was seen.
        loggedAt = MsgBoxScript::logShown(recordOf(request, MsgBoxResult::Cancel, false));
        box->exec();
        g_shownBox.clear();
        if (box) {
            result = box->msgBoxResult();
            delete box;
        }
        // No result (0), as when the box vanished during exec(), is reported as Cancel.
        if (result == 0)
            result = MsgBoxResult::Cancel;
    }
    // Outside the block, so the open flag is already down. loggedAt lets record() give the line
    // written before exec() its real answer.
    MsgBoxScript::record(recordOf(request, result, false), loggedAt);
    return result;
}

void installMsgBoxAsErrorPresenter()
{
    // Every reported error becomes a critical box with a single Ok button, no time-out and
    // standard captions.
    setErrorBoxPresenter([](const QString& title, const QString& text) {
        myMsgBox(text, MsgBoxFlags::OkOnly | MsgBoxFlags::Critical, title);
    });
}
