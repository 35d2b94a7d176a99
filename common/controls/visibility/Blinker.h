#pragma once
// Blinks controls (a status line, a lost-connection notice and its picture) by hiding and
// showing them on a timer. Their places are kept while they are hidden, so the window
// around them stays still.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <initializer_list>

class Blinker : public QObject
{
    Q_OBJECT
public:
    explicit Blinker(int intervalMs, std::initializer_list<QWidget*> widgets = {}, QObject* parent = nullptr);

    // One more control that blinks with the others; its place is kept from now on.
    void addControl(QWidget* widget);

    // Starts blinking with the controls shown; a running blink goes on undisturbed.
    void start();
    // Stops blinking and leaves the controls shown, or hidden with shown false.
    void stop(bool shown = true);
    bool isActive() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

    // One blink: shown controls are hidden, hidden ones shown.
    void toggle();

signals:
    // After every blink, with the controls' new state.
    void toggled(bool shown);

private:
    void setShown(bool shown);

    QList<QPointer<QWidget>> m_widgets;
    QTimer m_timer;
    bool m_shown = true;
};
