#pragma once
// The entry boxes of the parameter windows and editors: centred, narrow, and selecting their
// whole text when entered.
#include <QString>

class QLineEdit;
class QWidget;

namespace j5w {
QLineEdit* makeEntryBox(QWidget* parent, const QString& name, int maxLength = 0);
}
