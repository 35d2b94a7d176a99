#pragma once
#include <QString>

// The unit's password travels in clear in its "P" record reply: ":" + unit ID + "AP," +
// password + "," + checksum + "," + CR, the checksum in decimal digits or, on the older
// protocols, as two raw bytes (which may be the codes of "," or CR). The terminal shows and
// logs that reply with the password and the checksum (which would give the password away)
// each replaced by "****", whatever bytes the checksum holds, so neither reaches the screen
// or the capture files. The mask works on the received stream, which arrives in pieces of
// any size; what goes on the wire is not touched.
class PasswordReplyMask
{
public:
    QString apply(const QString& received);
    void reset();

private:
    enum class Part { None, Password, Checksum };

    QString m_head;          // the text since the last ":" of the current line, up to 6 characters
    Part m_part = Part::None;
    bool m_fieldMasked = false;
    int m_checksumLength = 0;   // bytes of the checksum part taken so far
    bool m_commaHeld = false;   // a "," of the checksum part that may be the reply's last one
};
