#pragma once
#include <QList>
#include <QString>

// The suite's own modal message box. It takes the usual message-box flags and adds a
// time-out after which it answers by itself, up to three custom button captions, a font
// for the message and one system sound per icon. Only one box is open at a time: a request
// while one is open gets 0 at once and no box.

namespace MsgBoxFlags {
// Buttons (flags & ButtonsMask). Any other value shows "Ok" alone.
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;   // not offered: shows "Ok" alone
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int ButtonsMask = 15;
// Icon (flags & IconMask).
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;       // the "warning" icon
constexpr int Information = 64;
constexpr int IconMask = 240;
// Default button (flags & DefaultMask). Any other value: the first.
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
constexpr int DefaultMask = 3840;
} // namespace MsgBoxFlags

namespace MsgBoxResult {
constexpr int Refused = 0;   // another box was open; the caller got no answer
constexpr int Ok = 1;
constexpr int Cancel = 2;    // also: closed without a button, or timed out without buttons
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgBoxResult

// Shows the box and returns the pressed button's code (see MsgBoxResult). Pass "" for the
// font and for the captions that keep their standard text. timeOutSeconds 0: no time-out;
// with a time-out the default button is pressed when it runs out (a box without buttons
// closes with 2). Once the system has asked the program to end (EndRequests) no box is
// shown: each answers Cancel at once, as its close box would, and its text goes to the error
// stream, so no question or check can hold the end.
int myMsgBox(const QString& message, int flags = MsgBoxFlags::OkOnly, const QString& title = QString(),
             int timeOutSeconds = 0, const QString& fontName = QString(),
             const QString& caption1 = QString(), const QString& caption2 = QString(),
             const QString& caption3 = QString());

// True while a box is open (shown, or being answered by a script).
bool msgBoxOpen();

// Closes the box that is shown as its close box would (the answer Cancel), for a program the
// system is ending: a box left waiting for a person would hold the end until it was answered.
// Nothing when no box is shown.
void closeOpenMsgBox();

// Makes myMsgBox the error handler's box (critical icon, the handler's title). Programs
// call this once at start.
void installMsgBoxAsErrorPresenter();

// ---- What a box shows, worked out from its request (no window needed) ----

struct MsgBoxButton
{
    QString caption;
    int code = 0;
};

// The buttons a box shows, left to right.
QList<MsgBoxButton> msgBoxButtons(int flags, int timeOutSeconds, const QString& caption1 = QString(),
                                  const QString& caption2 = QString(), const QString& caption3 = QString());

// Index of the default button among buttonCount shown buttons; -1 without buttons. A
// default that names a button not shown falls back to the first.
int msgBoxDefaultIndex(int flags, int buttonCount);

// The answer a box gives when its default button is pressed (2 for a box without buttons).
int msgBoxDefaultAnswer(int flags, int timeOutSeconds, const QString& caption1 = QString(),
                        const QString& caption2 = QString(), const QString& caption3 = QString());

// The system sound alias of the icon bits ("" for none).
QString msgBoxSoundAlias(int flags);

// The picture of the icon bits: a resource number (110, 111, 113), MsgBoxPictureInformation
// for the design picture, or MsgBoxPictureNone when the picture is hidden.
constexpr int MsgBoxPictureNone = -1;
constexpr int MsgBoxPictureInformation = 0;
int msgBoxPictureNumber(int flags);
