#pragma once
// The wrappers of the table calibration window: one new window per calibration, its command
// texts kept for the sequencer and its replies handed back. The main window receives Done
// and Send; while the wrapper lives it is the sequencer's calibration point client.
#include "configurator/CalibrationClients.h"
#include "configurator/frmCalib.h"

#include <QObject>
#include <QPointer>

class clsTableCal : public QObject, public CalibrationPointClient
{
    Q_OBJECT
public:
    ~clsTableCal() override;

    // Brings the window to the front.
    void SetFocus();
    // The sequencer's progress texts and the unit's replies.
    void setStatus(const QString& text) override;
    QString out() const override { return m_out; }
    // Sets the window's channel (1-based; 0: several channels) and shows it.
    void setChannel(qint16 channel);
    void setCaption(const QString& caption);

    frmCalib* window() const { return m_frm.data(); }

signals:
    void Done(bool newData);
    void Send();

protected:
    clsTableCal(const CalibrationWindowContext& context, bool isPyrx, QObject* parent);

private:
    QPointer<frmCalib> m_frm;
    const bool m_isPyrx;
    QString m_out;
};

class clsRtdCal : public clsTableCal
{
    Q_OBJECT
public:
    explicit clsRtdCal(const CalibrationWindowContext& context, QObject* parent = nullptr);
};

class clsPyrxCal : public clsTableCal
{
    Q_OBJECT
public:
    explicit clsPyrxCal(const CalibrationWindowContext& context, QObject* parent = nullptr);
};
