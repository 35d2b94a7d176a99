#pragma once
// KRVCFG0111's editor of one input of the auxiliary module: the window frmPyrx ("PYRX Setup")
// and its wrapper clsPyrx, thin over Krv111Pyrx.h.
#include "gen1/configurators/krvsys0111/Krv111Pyrx.h"
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace krv111 {

class frmPyrx : public EditorWindow
{
    Q_OBJECT
public:
    frmPyrx();

    QGroupBox *A_source, *A_thres, *A_oprelay, *A_trigger, *A_association;
    std::array<QRadioButton*, 11> inp{};
    QLineEdit* acamp;
    QLabel* Labelacamp;
    QLineEdit *Hi, *Lo, *ahys;
    QLabel *Labelhi, *Labello, *Labelhys;
    QComboBox *oprelay, *asso;
    QLineEdit *pickup, *dropoff;
    std::array<QRadioButton*, 4> altim{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rangeClicked(int k);
};

class clsPyrx : public ItemEditor
{
    Q_OBJECT
public:
    explicit clsPyrx(QObject* owner);
    frmPyrx* form() const { return m_form; }

    // W field 1: the relays the lists offer.
    qint32 relayset = 0;
    // The editor's values as typed; setting them fills the window (the lists from relayset).
    PyrxValues values() const;
    // A range of -1 (a kind and full scale no option shows) leaves the design choice.
    void setValues(const PyrxValues& values);
    // The controls bound to the fields of input n. Opened without a range, every control of
    // the word, the scale and the thresholds edits all of them: they are written together.
    void bindFields(int n, bool withoutRange);
    // Opened on a kind and full scale no range option shows.
    bool openedWithoutRange() const { return m_withoutRange; }
    void showform(bool show, QWidget* ownerWindow);

private:
    frmPyrx* m_form;
    bool m_withoutRange = false;
};

} // namespace krv111
