#pragma once
#include <QString>

// The suite-wide map from COM port numbers (COM1 to COM16) to serial devices.
// On Windows COMn is the device itself. Elsewhere the defaults are
//   COM1-COM4  -> /dev/ttyS0-/dev/ttyS3
//   COM5-COM12 -> /dev/ttyUSB0-/dev/ttyUSB7
//   COM13-COM16 -> /dev/ttyACM0-/dev/ttyACM3
// Overrides, later ones winning:
//   - the file "comports.ini" in the company's local application data folder, lines
//     "COM5 = /dev/ttyUSB3";
//   - the environment variable KRV_COM_MAP, "COM3=/tmp/pty1;COM5=/dev/ttyUSB0".
QString comPortDevice(int number);

// The COM number whose device is the given path (after resolving the map), or 0.
int comPortNumber(const QString& device);

// "COMn" text of a number.
QString comPortName(int number);

constexpr int kMaxComPort = 16;
