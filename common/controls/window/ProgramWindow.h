#pragma once
// The main window of one of the suite's programs: closing goes through the window's close
// rules, then its unload, and the program ends with the window, also when the system ends the
// program (from its first showing on); an activated window hands the focus on as it needs (to
// a progress window on screen, say).
#include <QMainWindow>

class ProgramWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // The close rules: false when the close is refused or cancelled.
    virtual bool Form_QueryUnload() = 0;
    // Closes the window as the user would: the rules, then the unload.
    bool unloadWindow();
    bool isUnloaded() const { return m_unloaded; }
    // The system ending the program (SystemEnd): the window closes as through its close box;
    // true once it has gone or its going is under way.
    virtual bool closeAtSystemEnd() { return isUnloaded() || close(); }

signals:
    // The window has unloaded: the program ends.
    void programEnded();

protected:
    // What the window does as it goes, before the program is told it ended.
    virtual void Form_Unload() = 0;
    virtual void Form_Activate() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_unloaded = false;
    bool m_endsWithSystem = false;
};
