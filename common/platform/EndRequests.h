#pragma once
// The system asking the program to end: on Linux the signals SIGTERM (a process manager),
// SIGHUP (the session or the display going away) and SIGINT (Ctrl+C); on Windows the end of
// the logon session and a console's close or break. A window that connects to it ends as
// through its close box, so what must still reach a unit (the end of a relay test) goes out
// before the program ends.
#include <QObject>

class EndRequests : public QObject
{
    Q_OBJECT
public:
    // The process's one listener; the system's handlers are installed at the first call, from
    // the thread of the event loop that delivers the requests.
    static EndRequests& instance();
    // A program catches the system's end from the first moment of its process, before its
    // application object or any window exists: a request made that early is kept and delivered
    // through the event loop (the listener is made as the application object is), so it ends
    // the program through its own ending as soon as a window listens, never by the signal's
    // default action. Every program of the suite calls it before main (ProgramStart.cpp).
    static void catchFromStart();
    ~EndRequests() override;

    // True once the system has asked the program to end (endRequested was delivered): a close
    // then asks no question. Reading it installs nothing.
    static bool requested();
    // For tests: the request is forgotten.
    static void forgetRequest();

signals:
    // Delivered through the event loop, once for each request the system makes.
    void endRequested();

private:
    EndRequests();
    void install();
    void deliver();
};
