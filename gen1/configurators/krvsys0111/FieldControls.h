#pragma once
// The controls of a KRVCFG0111 window or editor bound to the record fields they show, so that
// an Apply writes back only what the user edited (Krv111Ranges.h keeps the rest). A field
// counts as edited once the user has worked one of its controls (typed, clicked, chosen,
// picked), or one of them no longer shows what it showed when the window was filled: a source
// option the user chose puts its own values into the boxes.
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

class FieldControls : public QObject
{
public:
    explicit FieldControls(QObject* parent = nullptr) : QObject(parent) {}

    // A QLineEdit, QAbstractButton, QComboBox or QDateTimeEdit showing the fields (of a packed
    // word, the given bits).
    void bind(QWidget* control, const QList<FieldKey>& fields, qint64 bits = -1);
    // Each of a set of controls (the options of a frame) showing the same fields.
    template <class Controls> void bindEach(const Controls& controls, const QList<FieldKey>& fields, qint64 bits = -1)
    {
        for (QWidget* control : controls)
            bind(control, fields, bits);
    }
    // The window is filled: what each control shows now is its unedited state.
    void filled();
    // The control shows what the window put back into it (a kept value offered again): it
    // counts as unedited until the user works it.
    void refilled(const QWidget* control);
    EditedFields edited() const;

private:
    struct Bound
    {
        QPointer<QWidget> control;
        QList<FieldKey> fields;
        qint64 bits = -1;
        QVariant filledState;
        bool worked = false;
    };
    static QVariant stateOf(const QWidget* control);
    QList<Bound> m_bound;
};

class QLabel;
// The mark of a window that keeps values as they came: a red note above its buttons, hidden
// while it keeps nothing.
QLabel* newKeptLabel(QWidget* parent);
void showKeptNote(QLabel* label, const QString& note);
// A box shows a kept number whole, even past the length it takes typed.
class QLineEdit;
void setWholeText(QLineEdit* box, const QString& text);
// None of a frame's options chosen (a kept value none of them stands for).
class QRadioButton;
template <class Options> void chooseNone(const Options& options);
void chooseNone(QRadioButton* option);
template <class Options> void chooseNone(const Options& options)
{
    for (QRadioButton* option : options)
        chooseNone(option);
}
