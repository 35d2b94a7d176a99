#pragma once
#include <QWidget>

class QTimer;

// The entry control's spinner: an up and a down arrow. It holds no value; it reports a
// press, each step (one at the press, then repeated while held) and the release. It never
// takes the keyboard focus, so pressing it leaves the text box focused.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    // Presses and releases an arrow as the mouse does (+1 up, -1 down).
    void press(int direction);
    void release();
    bool isHeld() const { return m_direction != 0; }

    QTimer* repeatTimer() const { return m_repeat; }

signals:
    // Before the first step; a handler may set *proceed false to drop the press.
    void pressed(bool* proceed);
    void stepped(int direction);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void repeatStep();

    QTimer* m_repeat = nullptr;
    int m_direction = 0;
};
