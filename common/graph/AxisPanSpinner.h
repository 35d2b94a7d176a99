#pragma once
#include <QWidget>

class QToolButton;

// A small two-arrow spinner that pans a zoomed axis: horizontal (left, right) for the X
// axis, vertical (up, down) for the value axes. "Up" is right or up.
class AxisPanSpinner : public QWidget
{
    Q_OBJECT
public:
    AxisPanSpinner(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::Orientation m_orientation;
    QToolButton* m_up;
    QToolButton* m_down;
};
