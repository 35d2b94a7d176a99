#pragma once
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

// The message box window, reached through myMsgBox(). Set ctr, timeOut, msgFont and the
// captions first, then the message: setting the message lays the window out. Sizes are
// kept in twips; the window's sizes are those of its inside (the platform adds its frame).
class frmMyMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit frmMyMsgBox(QWidget* owner = nullptr);
    ~frmMyMsgBox() override;

    int ctr = 0;
    int timeOut = 0;
    QString msgFont;
    QString butCaption1;
    QString butCaption2;
    QString butCaption3;

    // The message as given (line breaks as "\n"); the label shows it with lines wider than
    // the owner's screen broken at blanks, so that the box fits the screen.
    void setMessage(const QString& text);
    QString message() const;

    // The answer so far: 0 while open, then the code of the way it closed.
    int msgBoxResult() const { return m_result; }

    // What the window shows.
    QLabel* lblMsg() const { return m_lblMsg; }
    QLabel* picMsg() const { return m_picMsg; }
    QPushButton* butMsg(int index) const;
    int buttonCode(int index) const;
    int shownButtonCount() const;
    int defaultButtonIndex() const { return m_defaultIndex; }
    int pictureNumber() const { return m_pictureNumber; }
    QString soundAlias() const;
    bool timeOutRunning() const;
    QTimer* tmrOut() const { return m_tmrOut; }

    int windowWidthTwips() const { return m_widthTwips; }
    int windowHeightTwips() const { return m_heightTwips; }
    int buttonLeftTwips(int index) const;
    int buttonWidthTwips(int index) const;
    int buttonTopTwips() const { return m_rowTopTwips; }

    // The time-out timer's tick (public so a test can run out the time without waiting).
    void tmrOut_Timer();
    // A button pressed.
    void pressButton(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void layoutBox();
    // The widest label the owner's screen has room for, in pixels.
    int labelRoomPixels() const;
    void formActivate();
    void unload(int result);

    QString m_message;
    QLabel* m_lblMsg = nullptr;
    QLabel* m_picMsg = nullptr;
    std::array<QPushButton*, 3> m_buttons{};
    std::array<int, 3> m_codes{};
    QTimer* m_tmrOut = nullptr;

    int m_result = 0;
    int m_defaultIndex = -1;
    int m_pictureNumber = -1;
    bool m_activated = false;
    bool m_unloading = false;
    int m_widthTwips = 0;
    int m_heightTwips = 0;
    int m_rowTopTwips = 0;
    std::array<int, 3> m_buttonLeftTwips{};
    std::array<int, 3> m_buttonWidthTwips{};
};
