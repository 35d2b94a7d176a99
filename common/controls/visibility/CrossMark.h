#pragma once
// Two red lines crossing from corner to corner, laid over a picture: there is no unit on the
// other end (a monitor in demo mode).
#include <QWidget>

class CrossMark : public QWidget
{
public:
    explicit CrossMark(int lineWidth, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_lineWidth;
};
