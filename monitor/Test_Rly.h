#pragma once
// One row of the RELAY TEST tab: Start a timed test, choose Energize or De-energize while it
// runs, Stop it, or (at the factory level) Cycle the relay. The row keeps only its buttons
// and timers and raises events; the monitor window turns each into a relay command.
//
// While the row is disabled (a command of some row waits to be sent) its timers wait too:
// the test timer looks again every 100 ms, the cycle timer every 10 ms.
#include <QLabel>
#include <QList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;

class Test_Rly : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTestStepMs = 30000;
    static constexpr int kCycleStepMs = 500;
    static constexpr int kTestWaitMs = 100;
    static constexpr int kCycleWaitMs = 10;
    static constexpr int kCycleToggles = 20;
    static constexpr int kWidthTwips = 3810;
    static constexpr int kHeightTwips = 300;

    explicit Test_Rly(QWidget* parent = nullptr);

    // The program's user level decides the Cycle button and the first interval; set it
    // before the row is enabled.
    void setFactoryLevel(bool factory) { m_factory = factory; }

    // "Enabled": the row's enabled state. Enabling it picks the first interval when none is
    // chosen yet and shows Cycle at the factory level only.
    void setRowEnabled(bool enabled);
    bool rowEnabled() const { return isEnabled(); }
    // True when Energize is chosen.
    bool coil() const;
    void setCoil(bool energize);
    // The inner scale origin kept with the row's stored properties.
    float innerTop() const { return m_top; }
    float innerLeft() const { return m_left; }
    void setInnerTop(float top) { m_top = top; }
    void setInnerLeft(float left) { m_left = left; }
    // Stored properties "Top", "Left", "Enabled": a value that does not read is skipped.
    void readProperties(const QVariantMap& bag);
    QVariantMap writeProperties() const;

    // ---- Constituents ----
    QPushButton* But_Start = nullptr;
    QComboBox* Lst_Time = nullptr;
    std::array<QRadioButton*, 2> Opt_Coil{};   // 0 Energize, 1 De-energize
    QPushButton* But_Cycle = nullptr;
    QPushButton* But_Stop = nullptr;
    QTimer Tmr_Test;
    QTimer Tmr_Cycle;

    // ---- What the user does and the timers' ticks (public so a test can drive them) ----
    void But_Start_Click();
    void But_Cycle_Click();
    void But_Stop_Click();
    void Opt_Coil_Click(int index);
    void Tmr_Test_Timer();
    void Tmr_Cycle_Timer();
    int testSteps() const { return m_testSteps; }
    int cycleSteps() const { return m_cycleSteps; }

signals:
    void EvStart();
    void EvStop();
    void EvEnergize();
    void EvDeEnergize();

private:
    bool m_factory = false;
    float m_top = 0;
    float m_left = 0;
    int m_testSteps = 0;
    int m_cycleSteps = 0;
};

// The label above the rows.
QString relayTestHeading();

// The label above the rows: its caption (relayTestHeading) as the label's text, its words
// standing over the rows' columns whatever the font: "Energize" and "De-energize" over the
// two coil options, "Test Interval" just before them over the interval list, and "(mm:ss)"
// on a line of its own under it, over the list it describes.
class RelayTestHeading : public QLabel
{
    Q_OBJECT
public:
    explicit RelayTestHeading(QWidget* parent = nullptr);

    // The words over the columns of a row that stands at the label's left edge.
    void alignTo(const Test_Rly& row);
    // Where each word stands, in the label (empty before alignTo).
    QRect wordRect(int index) const;
    QStringList words() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPoint> m_places;   // each word's top left in the label's contents
};
