#pragma once
// The warning Send Data shows when no relay drives a cooling stage: the user confirms that
// the unit controls no cooling, or goes back to set a relay up for it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace krv111 {

class frmlabel2 : public QDialog
{
    Q_OBJECT
public:
    // noCoolingAllowed: false on a unit with windings whose fluid or air circulation is forced
    // (it must control its cooling); "NO COOLING CONTROL" is then disabled.
    frmlabel2(bool noCoolingAllowed, QWidget* parent);

    // "NO COOLING CONTROL" was pressed; a window closed without a choice counts as
    // "SET UP COOLING CONTROL".
    bool noCoolingConfirmed = false;

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdNoCooling = nullptr;
    QPushButton* cmdSetUpCooling = nullptr;

    static QString warningText();
};

} // namespace krv111
