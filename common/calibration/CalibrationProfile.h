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
    int nonNumericLines = 0;   // lines taken that did not begin with a number (read as 0)
    // The first line (from 1) taken whose value lies beyond what a point value (single
    // precision) can hold, and its text; 0 when every value fits. Such a value is not taken.
    int beyondRangeLine = 0;
    QString beyondRangeText;

    static ProfileValues emptyValues();
};

// Reads a profile's text: the leading number of each line, blanks before it skipped. The
// count is rounded halves to even; a count below 0 reads no value, lines beyond the count
// and values beyond the 14th are ignored, and a file shorter than its count leaves the
// remaining points without a value.
CalibrationProfile parseCalibrationProfile(const QString& text);

// The profile file at path; false (with the reason) when it cannot be read or holds a value
// beyond a point value's range, which would load as infinity and be saved as 0.
bool readCalibrationProfile(const QString& path, CalibrationProfile& profile, QString* errorText = nullptr);

// The text of a profile of values (the count is their number): every number in the print
// form, each line ended by CR LF.
QString calibrationProfileText(std::span<const float> values);

// Writes the profile through a temporary file, so that a failure leaves an earlier file as
// it was; false (with the reason) on failure.
bool writeCalibrationProfile(const QString& path, std::span<const float> values, QString* errorText = nullptr);
