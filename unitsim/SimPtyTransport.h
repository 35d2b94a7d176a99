#pragma once
// The unit's serial port: a pseudo-terminal whose slave side is linked at a path the caller
// names, so that a test can map a COM port onto it. Only on systems with pseudo-terminals.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class SimUnit;
class SimSession;
class QSocketNotifier;

// The line settings the program on the other side has set on its end.
struct SimLineSettings
{
    int baud = 0;          // 0 when the speed is not one of the standard rates
    char parity = 'N';     // 'N', 'E' or 'O'
    int dataBits = 8;
    int stopBits = 1;
};

// Says whether the unit hears the bytes at these settings (a real unit only makes sense of
// its own speed and framing). Without a filter it hears everything.
using SimLineFilter = std::function<bool(const SimLineSettings&)>;

class SimPtyTransport : public QObject
{
    Q_OBJECT
public:
    explicit SimPtyTransport(SimUnit& unit, QObject* parent = nullptr);
    ~SimPtyTransport() override;

    // Creates the pseudo-terminal and the link (an old link at the path is replaced; any
    // other file there is an error).
    bool open(const QString& linkPath, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }

    QString linkPath() const { return m_linkPath; }
    QString slaveName() const { return m_slaveName; }

    void setLineFilter(SimLineFilter filter) { m_filter = std::move(filter); }
    // The settings as the far end has them now.
    SimLineSettings lineSettings() const;

private:
    void readMaster();
    void write(const QByteArray& bytes);
    void flushOutput();

    SimUnit& m_unit;
    SimSession* m_session = nullptr;
    SimLineFilter m_filter;
    int m_master = -1;
    int m_slaveHold = -1;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_output;
    QString m_linkPath;
    QString m_slaveName;
};
