#pragma once
// The editors are placed as their designs give them, in twips.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;
class ctrVar;

int twipsPx(int twips);
// Places a control as its design gives it; a check or option box, a button or a one-line
// label is made wider where its text needs more room at the font in use.
void placeTwips(QWidget* widget, const QPoint& topLeft, const QSize& size);
void placeTwips(QWidget* widget, const QRect& rect);
// Widens a check or option box, a button or a one-line label to its text (for texts set
// after the control was placed).
void fitWidthToText(QWidget* widget);

// A frame with its caption at a place given in twips.
QGroupBox* frameAt(QWidget* parent, const QString& objectName, const QString& caption, const QRect& rect);
QLabel* labelAt(QWidget* parent, const QString& objectName, const QString& caption, const QRect& rect);
// A drop-down list.
QComboBox* comboAt(QWidget* parent, const QString& objectName, const QRect& rect);
// An entry control of the editors' size.
ctrVar* entryAt(QWidget* parent, const QString& objectName, const QPoint& topLeft);
// A pick-up or drop-out delay: whole seconds 0..99999.
ctrVar* delayEntryAt(QWidget* parent, const QString& objectName, const QPoint& topLeft);
// The picture-only button that opens the relay editor (picture 304).
QAbstractButton* relayButtonAt(QWidget* parent, const QString& objectName, const QString& toolTip, const QRect& rect);

// Button `index` (0 OK, 1 Cancel, 2 Apply, 3 Restore) of a four-button bar whose first
// button's top left is `bar`: a picture over its caption.
QAbstractButton* editBarButton(QWidget* parent, const QString& name, const QString& caption, int index, const QPoint& bar,
                               const QSize& size);
// The right end (twips) of a four-button bar as its design places it.
int editBarRight(const QPoint& bar, const QSize& size);
// The four buttons as wide as the widest caption needs. A bar beside other controls keeps
// its design origin and grows to its right, so that it never slides under them (its holder
// then makes room for it); a bar in a row of its own keeps its right end. Returns the bar's
// right end (pixels, in its holder).
enum class BarGrowth { Rightward, Leftward };
int fitButtonBar(const std::array<QAbstractButton*, 4>& buttons, BarGrowth growth);

// No option of the group chosen (for a code none of them stands for).
void clearOptions(QButtonGroup* group);

// A frame of options whose code none of them stands for says what it keeps: its caption
// followed by " (kept: <code>)", and the same as its tooltip. keptCode < 0: the caption alone.
void markKeptCode(QGroupBox* frame, const QString& caption, int keptCode);
// The same with the kept value's own text ("123.4 V AC"); "": the caption alone.
void markKeptText(QGroupBox* frame, const QString& caption, const QString& keptText);

// A check box in any state but cleared counts as ticked, so that a state the window cannot
// read never clears what the record holds.
bool boxTicked(const QCheckBox* box);

// A record flag in its check box: ticked for any number but 0. A flag kept as a number other
// than 1 (cfgFlagField) shows partly ticked and marked "kept: <number>" (KeptMark.h) until the
// user clicks the box.
void showFlag(QCheckBox* box, qint16 flag, qint32 kept);
// The flag and the number it is kept as, as the box gives them: as they came while the box
// is still marked, else 1 or 0 with no number kept.
struct BoxFlag
{
    qint16 flag = 0;
    qint32 kept = 0;
};
BoxFlag boxFlag(const QCheckBox* box, qint16 flag, qint32 kept);

// Arial 8.25: the editors' controls.
QFont editorFont();
// MS Sans Serif 9.75 bold: the caption of the configuration frame.
QFont configFrameFont();
// The fixed-pitch face of the report, 8.25 points: the item lists and their headers.
QFont listFont();
