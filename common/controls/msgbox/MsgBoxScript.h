#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The message box's test hook. While a script is active no box is shown: each request is
// answered from the script instead, so a program can be driven end to end without a
// person. Every box, scripted or shown, is recorded with its text and answer.
//
// In process:
//   MsgBoxScript::push(MsgBoxResult::Yes);          // answers in order
//   MsgBoxScript::setHandler([](const MsgBoxRequest& r) { return ...; });
//   MsgBoxScript::records()                          // every box so far
//   MsgBoxScript::reset()                            // back to showing boxes; records cleared
//
// For a program run as a process (read at the first box):
//   KRV_MSGBOX_SCRIPT="6,7,1"   answers in order; "d" answers with the box's default
//                               button; once the list runs out every box gets its default
//                               button (an empty value answers every box that way)
//   KRV_MSGBOX_DEFAULT=n        the answer once the list runs out, instead of the default button
//   KRV_MSGBOX_LOG=path         appends one line per box (see appendMsgBoxLog), shown or scripted;
//                               a shown box's line is written as it is shown

struct MsgBoxRequest
{
    QString message;
    int flags = 0;
    QString title;
    int timeOutSeconds = 0;
    QString fontName;
    QStringList captions;      // the three custom captions as given ("" = standard)
    QStringList buttons;       // captions of the buttons shown, left to right
    QList<int> buttonCodes;    // their result codes
    int defaultAnswer = 2;     // what the default button (or the time-out) answers
};

struct MsgBoxRecord
{
    QString title;
    QString message;
    int flags = 0;
    int timeOutSeconds = 0;
    QStringList buttons;
    int answer = 0;            // 0: refused because another box was open
    bool scripted = false;
};

using MsgBoxHandler = std::function<int(const MsgBoxRequest&)>;

class MsgBoxScript
{
public:
    // Queues an answer and makes the script active.
    static void push(int answer);
    static void push(std::initializer_list<int> answers);
    // Queues "press the default button".
    static void pushDefault();
    // A handler answers every box (before any queued answer); an empty one removes it.
    static void setHandler(MsgBoxHandler handler);
    // Turns script answering on or off without queuing anything.
    static void setActive(bool active);
    // The answer once the queue is empty; -1 (the start value): the box's default button.
    static void setDefaultAnswer(int answer);

    static bool active();
    static int pending();

    static QList<MsgBoxRecord> records();
    static MsgBoxRecord lastRecord();   // an empty record (answer 0, no title) before any box
    static void clearRecords();

    // Script off, queue, handler, default and records cleared; the environment is not read
    // again unless loadFromEnvironment() is called.
    static void reset();
    // Reads KRV_MSGBOX_SCRIPT and KRV_MSGBOX_DEFAULT again (replacing the queue).
    static void loadFromEnvironment();

    // Used by myMsgBox. A box shown to a person is logged as it is shown (logShown, with the
    // close box's answer, Cancel), so that the log holds it whatever ends it, even the
    // process; record then gives the log line at loggedAt its real answer.
    static bool answers(const MsgBoxRequest& request, int* answer);
    static void record(const MsgBoxRecord& record, qint64 loggedAt = -1);
    static qint64 logShown(const MsgBoxRecord& shown);
};

// One line of the KRV_MSGBOX_LOG file: answer, flags, time-out, title, message and the three
// button captions, separated by tabs; backslash, tab, CR and LF inside a field are written
// "\\", "\t", "\r" and "\n". The file is Latin-1.
QByteArray msgBoxLogLine(const MsgBoxRecord& record);
void appendMsgBoxLog(const QString& path, const MsgBoxRecord& record);
// Reads such a file back (for tests that ran a program as a process).
QList<MsgBoxRecord> readMsgBoxLog(const QString& path);
