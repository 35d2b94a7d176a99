#pragma once
// KRVCFG0111's system, option and transformer windows, thin over Krv111Parameters.h, and the
// set that loads, fills, applies and unloads them for the main window's rebuilds. Every load,
// silent or from the menu, fills a window from the data string as it stands, so a window left
// loaded hidden never writes what it held.
#include "gen1/configurators/krvsys0111/FieldControls.h"
#include "gen1/configurators/krvsys0111/Krv111Parameters.h"
#include "gen1/configurators/krvsys0111/Krv111Program.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace krv111 {

// The buttons OK, Cancel and Apply of the three windows.
class ParameterWindow : public QDialog
{
    Q_OBJECT
public:
    ParameterWindow(Krv111Program& program, QWidget* parent, const QString& name, const QString& caption);

    // Apply; false when a value was out of range.
    virtual bool Capply_Click() = 0;
    // The unload: with applyOnUnload the Apply runs first; a failed silent Apply keeps the
    // window (false).
    bool Form_Unload();

    QPushButton *cmdOK, *cmdCancel, *Capply;
    QLabel* lblKept = nullptr;   // the values kept as they came
    bool applyFailed = false;

protected:
    void addButtons(QBoxLayout* layout);
    // The fields the user edited since the window was filled; none in a silent Apply.
    EditedFields editedFields() const;
    Krv111Program& m_program;
    FieldControls m_controls;
};

class frmSys4 : public ParameterWindow
{
    Q_OBJECT
public:
    frmSys4(Krv111Program& program, QWidget* parent);
    void Form_Load();
    void frmini();
    bool Capply_Click() override;

    std::array<QComboBox*, 3> Lst_Title{};
    std::array<QLabel*, 3> lblTitle{};
    QCheckBox *Checkoper, *day, *fls, *cns, *delay;
    QLineEdit *txtStep, *txtDelay, *txtSbkT, *txtSbkA;
    QLabel* lblSbkA;
    std::array<QLineEdit*, 3> txtRTD{};
    std::array<QLabel*, 3> lblRTD{};
    QGroupBox *frTitles, *frOptions, *frLTC, *frRTD, *frSetback, *frAlarmTime, *frPV, *frScale;
    QRadioButton *optHourly, *optContinuous, *opt200, *opt250;
    // Setback start date and time, stop date and time, daily start and length, calendar start
    // date and time, calendar stop date and time.
    std::array<QDateTimeEdit*, 10> pickers{};

private:
    Krv111SystemValues m_values;
};

class frmPyrxOption : public ParameterWindow
{
    Q_OBJECT
public:
    frmPyrxOption(Krv111Program& program, QWidget* parent);
    void Form_Load();
    bool Capply_Click() override;
    qint32 m1() const { return m_options.m1; }
    const Krv111Options& options() const { return m_options; }

    std::array<QCheckBox*, 12> Check0{}, Check1{}, Checkrelay{};
    std::array<QCheckBox*, 9> Checkpyrx{};
    std::array<QLabel*, 8> lblPyrx{};
    std::array<QRadioButton*, 3> Cur{}, Gpi{};
    std::array<QCheckBox*, 3> Checkrtx{};
    std::array<QCheckBox*, 20> Checkdspy{};
    std::array<QLabel*, 20> Labeldspy{};
    QGroupBox *frPyrx, *frFunction;

private:
    void showRows();
    Krv111Options m_options;
    bool m_showing = false;
};

class frmTrans1 : public ParameterWindow
{
    Q_OBJECT
public:
    frmTrans1(Krv111Program& program, QWidget* parent);
    void Form_Load();
    void frmini();
    bool Capply_Click() override;
    // What a reader takes from the maximum-current and CT boxes.
    Krv111Ratings ratings() const;

    std::array<QRadioButton*, 2> Optifld{}, Optldc{}, Optiwt{};
    std::array<QRadioButton*, 3> Optcrc{};
    QLineEdit *Textgal, *Textcw, *Textpr;
    std::array<QLineEdit*, 3> Textimax{}, Primary{}, secondary{};
    // Gradient boxes by winding (0 to 2) and kind (ON, OF, OD).
    std::array<std::array<QLineEdit*, 3>, 3> Textgrad{};
    std::array<QList<QWidget*>, 3> windingColumn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* boxOfField(int field) const;
};

// The windows the rebuilds and the menu load.
class ParameterWindows : public Krv111Windows
{
public:
    ParameterWindows(Krv111Program& program, QWidget* owner);
    ~ParameterWindows() override;

    void loadSystemWindow() override;
    void systemWindowFromNote() override { loadSystemWindow(); }
    void unloadSystemWindow() override;
    void loadTransformerWindow() override;
    void transformerWindowFromNote() override { loadTransformerWindow(); }
    void unloadTransformerWindow() override;
    void loadOptionWindow() override;
    void unloadOptionWindow() override;
    void runEditorSilently(Editor editor, int n) override
    {
        if (itemEditors)
            itemEditors(editor, n);
    }
    // The main window's item editors.
    std::function<void(Editor, int)> itemEditors;

    // The menu: the window filled from the data string and shown (modal when asked).
    frmSys4* showSystem(bool modal);
    frmPyrxOption* showOption(bool modal);
    frmTrans1* showTransformer(bool modal);

    frmSys4* system() const { return m_sys; }
    frmPyrxOption* option() const { return m_option; }
    frmTrans1* transformer() const { return m_trans; }
    // The option window's copy of W1, loading the window hidden when it is not loaded.
    qint32 optionM1();
    // The transformer boxes, loading the window hidden when it is not loaded.
    Krv111Ratings transformerBoxes();

private:
    template <class W> W* ensure(QPointer<W>& window);
    template <class W> void unload(QPointer<W>& window);

    Krv111Program& m_program;
    QWidget* m_owner;
    QPointer<frmSys4> m_sys;
    QPointer<frmPyrxOption> m_option;
    QPointer<frmTrans1> m_trans;
};

} // namespace krv111
