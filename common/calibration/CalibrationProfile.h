#pragma once
// The calibration profile (*.cal): the point values a calibration point window proposes,
// saved and loaded by the engineer. One number a line in the print form, lines ended by
// CR LF: the count N, then the values of points 0 .. N-1 in engineering units, -10000 for
// a point without a value.
#include <QString>

#include <array>
#include <span>

constexpr int kProfileMaxValues = 14;        // points 0..13
constexpr float kProfileNoValue = -10000.0f;

using ProfileValues = std::array<float, kProfileMaxValues>;

struct CalibrationProfile
{
    // Values of points 0..13; points the file does not reach stay kProfileNoValue.
    ProfileValues values = emptyValues();
    int count = 0;             // the count line, rounded to a whole number
    int valuesRead = 0;        // lines taken into values (at most 14)
    // The first line (from 1) that is not one number in the print form within a point value's
    // range (single precision), and why; 0 when every line read is one. Such a profile is
    // refused whole.
    int refusedLine = 0;
    QString refusedWhy;

    static ProfileValues emptyValues();
};

// Reads a profile's text: line 1 and each line the count covers hold one number in the print
// form (blanks around it, an optional sign, digits with at most one "." and nothing else),
// read by the suite's number reader; an exponent ("1.5e2"), a comma ("12,5"), "inf", "nan", a
// word or an empty line in its place refuses the profile at that line. The count is rounded
// halves to even; a count below 0 reads no value, lines beyond the count and values beyond
// the 14th are not taken, and a file shorter than its count leaves the remaining points
// without a value.
CalibrationProfile parseCalibrationProfile(const QString& text);

// The profile file at path; false (with the reason, naming the line) when it is not a regular
// file (a FIFO would hold the read until something writes into it), cannot be read, or is
// refused by parseCalibrationProfile.
bool readCalibrationProfile(const QString& path, CalibrationProfile& profile, QString* errorText = nullptr);

// The text of a profile of values (the count is their number): every number in the print
// form, each line ended by CR LF.
QString calibrationProfileText(std::span<const float> values);

// Writes the profile through a temporary file, so that a failure leaves an earlier file as
// it was; false (with the reason) on failure.
bool writeCalibrationProfile(const QString& path, std::span<const float> values, QString* errorText = nullptr);
