#pragma once
// The RTD table calibration wizard: clsTable walks the technician through the points of one
// table in its window frmTable and raises send (the point's value is in out) and done.
#include <QDialog>
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

namespace j5w {

class frmTable : public QDialog
{
    Q_OBJECT
public:
    explicit frmTable(QWidget* owner);

    QLabel* lblTitle = nullptr;
    QLabel* lblPoint = nullptr;
    QPushButton* butSend = nullptr;
    QPushButton* butBack = nullptr;
    QPushButton* butNext = nullptr;
    QPushButton* butDone = nullptr;
    QTimer* tmrDelay = nullptr;

signals:
    void activated();
    void closedByFrame();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

class clsTable : public QObject
{
    Q_OBJECT
public:
    // cfgLevel: the format of the points; active: the holder's flag, set while the wizard lives
    // or its window is active.
    clsTable(QWidget* owner, int cfgLevel, bool& active);
    ~clsTable() override;

    int rtdNr = 0;
    int pntCtr = 1;
    int nrPoints = 0;
    QString out;

    void initTable(int r);
    // Ends the wizard: its window unloaded, the holder's flag cleared (also on destruction).
    void end();
    void SetFocus();
    frmTable* window() const { return m_frm; }

    // The tick of the 2-second lock after a send.
    void tmrDelay_Timer();

signals:
    void done();
    void send();

private:
    void showPoint();
    void butSend_Click();
    void butNext_Click();
    void butBack_Click();

    QPointer<frmTable> m_frm;
    int m_cfgLevel;
    bool& m_active;
    double m_temperature = 0;
    bool m_ended = false;
};

} // namespace j5w
