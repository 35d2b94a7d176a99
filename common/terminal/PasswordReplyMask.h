#pragma once
#include <QString>

// The unit's user password travels in clear in its "P" record reply
// (":" + unit ID + "AP," + password + "," + checksum + ","). The terminal shows and logs
// that reply with every field after "AP," replaced by "****", so neither the password nor
// its length nor the checksum (which would give the password away) reaches the screen or
// the capture files. The mask works on the received stream, which arrives in pieces of
// any size; what goes on the wire is not touched.
class PasswordReplyMask
{
public:
    QString apply(const QString& received);
    void reset();

private:
    QString m_head;          // the text since the last ":" of the current line, up to 6 characters
    bool m_masking = false;
    bool m_fieldMasked = false;
};
