#pragma once
// What the sequencer needs of the calibration windows that post commands to it. The table
// calibration wrappers and the retransmit calibration window implement these and register
// with the main window while they are open.
#include <QString>

// The RTD or Pyrx table calibration: one calibration point per post.
class CalibrationPointClient
{
public:
    virtual ~CalibrationPointClient() = default;
    // The point's command text ("Z," ...), read when the command runs.
    virtual QString out() const = 0;
    // The status line the window shows.
    virtual void setStatus(const QString& status) = 0;
};

// The retransmit calibration window.
class RtxCalibrationClient
{
public:
    virtual ~RtxCalibrationClient() = default;
    virtual QString rtxCommand() const = 0;
    virtual void statusReceived(const QString& text) = 0;
};
