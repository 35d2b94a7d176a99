#pragma once
// The table calibration wizard of the older programs: frmTable shows one point of a table at a
// time with Send, Back, Next and Done; TableWizard walks a TablePoints set in it and raises
// send (the point's text is in out) and done. Done stays locked for 2 seconds after a send so
// that the unit can take the reading before the technician moves on. Each program derives its
// wizard (its table numbers and what out carries) and holds it.
#include "gen1/common/TablePoints.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <memory>

class Gen1ConfigWindow;
struct Gen1Context;
class QLabel;
class QPushButton;
class QTimer;

// The wizard window's look: the title and point labels' sizes differ between the lines.
struct TableWindowLook
{
    QString caption;
    qreal titlePointSize = 13.5;
    qreal pointPointSize = 13.5;
};

class frmTable : public QDialog
{
    Q_OBJECT
public:
    frmTable(QWidget* owner, const TableWindowLook& look);

    QLabel* lblTitle = nullptr;
    QLabel* lblPoint = nullptr;
    QPushButton* butSend = nullptr;
    QPushButton* butBack = nullptr;
    QPushButton* butNext = nullptr;
    QPushButton* butDone = nullptr;
    QTimer* tmrDelay = nullptr;

signals:
    void activated();
    // The close box or Escape.
    void closedByFrame();

protected:
    bool event(QEvent* event) override;
    void reject() override;
};

class TableWizard : public QObject
{
    Q_OBJECT
public:
    TableWizard(QWidget* owner, const TableWindowLook& look);
    ~TableWizard() override;

    // The point shown; the set's lastPoint + 1 when finished.
    int pntCtr = 1;
    // What the holder sends for the point, set just before send.
    QString out;

    // Ends the wizard: its window unloaded (also on destruction).
    virtual void end();
    bool ended() const { return m_ended; }
    frmTable* window() const { return m_frm; }

    // The tick of the 2-second lock after a send.
    void tmrDelay_Timer();

signals:
    void done();
    void send();

protected:
    // Starts at the set's first point and shows the window without waiting.
    void start(const QString& title, std::unique_ptr<TablePoints> points);
    // out for a point's value; the value itself unless the line sends more.
    virtual QString pointText(int point, const QString& value) const;

private:
    void showPoint();
    void butSend_Click();
    void butNext_Click();
    void butBack_Click();
    bool finished() const { return pntCtr > m_points->lastPoint(); }

    QPointer<frmTable> m_frm;
    std::unique_ptr<TablePoints> m_points;
    bool m_ended = false;
};

// Ends a wizard that its holder lets go of (Done, a successor, the holder closing); the
// holder's pointer is cleared first, so the wizard's last events no longer reach it.
template <class Wizard>
void releaseWizard(QPointer<Wizard>& wizard, QObject* holder)
{
    if (!wizard)
        return;
    Wizard* old = wizard;
    wizard = nullptr;
    old->disconnect(holder);
    old->end();
    old->deleteLater();
}

// The unit's table point counts for a wizard: "Y" read over a link opened for it (500 ms, 3
// tries; a count that does not fit makes a bad reply) and closed again, as an exchange of the
// window. False after the link's own message,
// or after "No response from remote unit. Try again." or "Communication Error. Check
// connection and try again.".
bool queryTablePointCounts(Gen1ConfigWindow& window, Gen1Context& ctx, QString& answer);
