/*
 * Shows progress steps in one manual-tick frmBgraph window, created on the first updateBG and
 * reused after that. unload lets the window close through a zero countdown. Only the most recent
 * kKeptSteps steps are kept in m_steps.
 */
#include "gen1/common/frmLabel.h"

#include "common/controls/progress/frmBgraph.h"

#include <QLabel>
#include <algorithm>

namespace {
constexpr int kKeptSteps = 100;
}

frmLabel::frmLabel(QWidget* owner) : m_owner(owner)
{
}

frmLabel::~frmLabel() = default;

void frmLabel::updateBG(const QString& message, int value, int maximum)
{
    m_steps.append({message, value, maximum});
    while (m_steps.size() > kKeptSteps)
        m_steps.removeFirst();
    if (!m_window) {
        // Manual ticks: this window never counts itself down.
        m_window = std::make_unique<frmBgraph>(m_owner, frmBgraph::Ticks::Manual);
        m_window->setBarPlace(frmBgraph::BarPlace::AboveMessage);
    }
    frmBgraph& w = *m_window;
    if (!m_caption.isEmpty())
        w.setCaption(m_caption);
    // A maximum of 0 hides the bar. Otherwise the value is capped at the maximum, so 12 of 10
    // shows a full bar.
    if (maximum != 0) {
        w.setBarVisible(true);
        w.setBarMaximum(maximum);
        w.setBarValue(std::min(value, maximum));
    } else {
        w.setBarVisible(false);
        w.setBarValue(0);
    }
    w.setMessage(message);
    // repaint paints the message at once instead of waiting for the next event-loop pass.
    w.lblMsg()->repaint();
    w.showProgress();
}

void frmLabel::unload()
{
    if (!m_window || !m_window->progressShown())
        return;
    // The suite's window closes under its operation only once its countdown is on.
    m_window->setDelay100ms(0);
    m_window->startCountdown();
    m_window->requestClose();
}

bool frmLabel::progressShown() const
{
    return m_window && m_window->progressShown();
}
