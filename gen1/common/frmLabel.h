#pragma once
#include <QList>
#include <QString>
#include <memory>

class frmBgraph;
class QWidget;

// The older programs' progress window: the suite's progress window without its countdown.
// The operation that shows it (updateBG) unloads it again; progressShown() follows it.
class frmLabel
{
public:
    explicit frmLabel(QWidget* owner = nullptr);
    ~frmLabel();

    void setCaption(const QString& caption) { m_caption = caption; }

    // Shows the window with the message. maximum 0 hides the bar; otherwise the bar shows
    // value of maximum (never more than full).
    void updateBG(const QString& message, int value, int maximum);
    void unload();
    bool progressShown() const;

    // The window (created on the first updateBG; null before).
    frmBgraph* window() const { return m_window.get(); }

    // What the window was asked to show, in order (kept for the last hundred calls).
    struct Step
    {
        QString message;
        int value = 0;
        int maximum = 0;
        bool operator==(const Step&) const = default;
    };
    QList<Step> steps() const { return m_steps; }
    void clearSteps() { m_steps.clear(); }

private:
    QWidget* m_owner = nullptr;
    QString m_caption;
    std::unique_ptr<frmBgraph> m_window;
    QList<Step> m_steps;
};
