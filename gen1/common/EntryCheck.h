#pragma once
// How every editor and parameter window of the older generation checks what was typed into an
// entry. The whole text, blanks around it aside, must be one decimal number with "." as its
// point ("12", "-0.5", ".5", "+3"). Any other text is no number at all ("abc", "", "1e3",
// "--5", "95,5", "42abc"): read by its leading digits, or as 0, it would store a value nobody
// typed. A message names what is wrong after the quantity's name and before its advice:
//   "Alarm 1 setpoint" + " (abc) is not a number" + ". Use a value between ..."
//   "Alarm 1 setpoint" + " out of range"           + ". Use a value between ..."
#include <QString>

#include <functional>
#include <optional>

// The number an entry holds; none when its text is not a number.
std::optional<double> typedNumber(const QString& entry);

// The number of an entry that passed its check (0 for one that is not a number).
double typedValue(const QString& entry);

// " (abc) is not a number": the fault of an entry that holds no number, with what it holds.
QString notANumberFault(const QString& entry);

// What is wrong with an entry: "" when it is a number that fits, notANumberFault when it is
// not a number, else outOfRange (" out of range" unless a message words it otherwise).
QString entryFault(const QString& entry, const std::function<bool(double)>& fits,
                   const QString& outOfRange = QStringLiteral(" out of range"));
// The same for a range low to high, both included.
QString entryFault(const QString& entry, double low, double high,
                   const QString& outOfRange = QStringLiteral(" out of range"));
