#pragma once
#include "common/link/CommTransport.h"
#include "common/platform/SerialDeviceAccess.h"

#include <QSerialPort>
#include <memory>

// How an attempt to open a serial port ended.
enum class SerialOpenResult
{
    Open,
    Busy,         // the port exists but another program (or object) holds it
    Unavailable,  // no such port, or it cannot be used at all
    Denied,       // the device exists but this user may not open it (unavailable, with a hint)
};

// The frame of a serial line as its settings text gives it ("9600,N,8,1").
struct SerialFrame
{
    qint32 baud = 9600;
    QChar parity = QLatin1Char('N');   // N, E, O, M or S
    int dataBits = 8;
    QString stopBits = QStringLiteral("1");   // "1", "1.5" or "2"
};

// A serial port addressed as the suite does: a COM number (mapped to a device by the
// suite's COM-port map) and a settings text "baudRate,parity,dataBits,stopBits".
class SerialTransport : public CommTransport
{
public:
    SerialTransport();
    ~SerialTransport() override;

    int portNumber() const { return m_portNumber; }
    void setPortNumber(int number) { m_portNumber = number; }
    // The device the COM number maps to ("" for a number outside COM1 to COM16).
    QString deviceName() const;

    QString settingsText() const { return m_settingsText; }
    // Takes a new settings text; an open port takes the new frame at once. False (and
    // nothing changes) when the text is not a valid settings text.
    bool setSettingsText(const QString& text);
    static bool parseSettingsText(const QString& text, SerialFrame* frame);

    SerialOpenResult open();
    // The serial library's error of the last failed open, in words.
    QString openErrorText() const { return m_openError; }
    QSerialPort::SerialPortError openError() const { return m_openErrorCode; }
    // What the user can do about the last failed open ("" when there is no advice): for a
    // device the user may not open, which permission is missing.
    QString openHint() const { return m_openHint; }

    // The native handle of the open port (a file descriptor on Unix), -1 when closed.
    qintptr handle() const;
    QSerialPort& port() { return *m_port; }

    bool isOpen() const override;
    QByteArray takeReceived() override;
    QByteArray peekReceived() const override;
    void fetchArrived() override;
    QByteArray discardPending() override;
    bool send(const QByteArray& bytes) override;
    void close() override;
    QString errorText() const override;

    // How a failed open counts. The serial library reports a device this user may not open
    // and one that another program holds exclusively alike, so the device's permissions
    // tell them apart.
    static SerialOpenResult classifyOpenError(QSerialPort::SerialPortError error, const SerialDeviceAccess& access);
    static QString permissionHint(const QString& device, const SerialDeviceAccess& access);

private:
    bool applyFrame(const SerialFrame& frame);

    std::unique_ptr<QSerialPort> m_port;
    int m_portNumber = 1;
    QString m_settingsText = QStringLiteral("9600,N,8,1");
    QString m_openError;
    QString m_openHint;
    QSerialPort::SerialPortError m_openErrorCode = QSerialPort::NoError;
};
