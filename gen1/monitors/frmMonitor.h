#pragma once
// The older-generation monitor's window: draws the grids, notices and buttons of its
// MonitorCore and passes the user's gestures to it. One window for every instrument line.
#include "common/controls/window/ProgramWindow.h"
#include "gen1/monitors/MonitorCore.h"
#include "gen1/monitors/MonitorGridView.h"

#include <QList>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

class frmMonitor : public ProgramWindow
{
    Q_OBJECT
public:
    explicit frmMonitor(const MonitorLineProfile& profile, QWidget* parent = nullptr);
    ~frmMonitor() override;

    // The load: false when the program ends at once (no settings string).
    bool Form_Load(const QStringList& arguments);

    MonitorCore& core() { return *m_core; }
    QTableWidget* grid(int index) const { return m_gridViews.at(index).table(); }   // 0 values, 1 and 2 relays
    QPushButton* resetButton(int index) const { return m_cpv.value(index); }
    QWidget* testColumn(int index) const { return m_ry.value(index); }
    QRadioButton* energizeOption(int index) const { return m_ery.value(index); }
    QRadioButton* deEnergizeOption(int index) const { return m_dry.value(index); }
    QPushButton* startButton() const { return m_command3; }
    QPushButton* stopButton() const { return m_command4; }
    QLabel* notice() const { return m_label9; }
    QLabel* noticePicture() const { return m_image1; }
    QWidget* cross() const { return m_cross; }
    QLabel* commLabel(int index) const { return m_lblComm[index]; }
    QFrame* testPanel() const { return m_frTest; }
    QComboBox* runPeriod() const { return m_combo2; }

    // "&Exit": the window closes as through its close box, so a running test is ended first.
    void mnuExit_Click();
    void toggleTerminal();

    bool Form_QueryUnload() override;
    // A close the window put off (a relay test's end still to go out) comes by itself once
    // the next poll has ended it: the window is not asked again meanwhile.
    bool closeAtSystemEnd() override;

protected:
    void Form_Unload() override;
    void Form_Activate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    QWidget* buildResetFrame(int parity, const QString& title);
    QFrame* buildTestPanel();
    void growToContent();
    void showCore();
    void drawGrids();
    void unloadFromProgram();

    std::unique_ptr<MonitorCore> m_core;
    std::vector<MonitorGridView> m_gridViews;   // values, relays 1 to 6, relays 7 to 12
    QLabel* m_lblComm[2] = {};
    QLabel* m_label9 = nullptr;
    QLabel* m_image1 = nullptr;
    QWidget* m_cross = nullptr;
    QFrame* m_frTest = nullptr;
    QWidget* m_hints = nullptr;
    QComboBox* m_combo2 = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
    QList<QPushButton*> m_cpv;
    QList<QWidget*> m_ry;
    QList<QRadioButton*> m_ery;
    QList<QRadioButton*> m_dry;
    QList<QWidget*> m_resetFrames;
    bool m_closingFromProgram = false;
};

// A monitor program's main: the window of the line's profile, started with the settings string.
int runMonitorProgram(int argc, char** argv, const MonitorLineProfile& profile);
