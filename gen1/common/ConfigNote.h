#pragma once
// The configuration note of an older-generation configurator: the data string (the record
// lines or key lines that travel to and from the unit) and the setting list (its readable
// form), each as CR LF text of single-byte characters, and the copy of the data string as it
// was last loaded or saved. Text views only show the note: every change goes through these
// accessors, which count characters exactly as the note holds them.
#include "common/record/FirmwareTable.h"   // getTextFromCsv, the note's field reader

#include <QObject>
#include <QString>

// One text of the note. Every write raises changed().
class NoteBox : public QObject
{
    Q_OBJECT
public:
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Replaces length characters from position (the selection) by the given text.
    void replaceRange(qsizetype position, qsizetype length, const QString& with);

    // "S" while a retrieve stores the unit's answers; empty otherwise.
    QString tag;
    // The selection the last getTxtCfg left (start and length).
    qsizetype selStart = 0;
    qsizetype selLength = 0;

signals:
    void changed();

private:
    QString m_text;
};

class ConfigNote : public QObject
{
    Q_OBJECT
public:
    ConfigNote();

    NoteBox dataString;
    NoteBox settingList;
    QString savedCopy;          // the data string as last loaded or saved
    bool noteModified = false;  // set by every write to the data string
};

// Field n (1-based) of the record found by key ("G," or "G"), read as a number and rounded
// to a whole one; 0 when the key is absent or its line ends before the field.
qint32 getSys(const NoteBox& data, const QString& key, int n);
// Replaces field n of the record found by key (record format, cfgLevel 4 and up), or the
// rest of the key's line (key format); nothing when the key is absent or (record format) its
// line ends before the field: a write never reaches into another line. A number written plain
// over a field that reads as the same number in another text (" 700", "700.0") leaves the
// field's text as it came.
void setSys(NoteBox& data, int cfgLevel, const QString& key, const QString& text, int n);
// The text after the key up to its line's CR; "00" when the key is absent.
QString getSysHex(const NoteBox& data, const QString& key);
// The text after key + index up to the line's end ("" when absent); the selection is left on it.
QString getTxtCfg(NoteBox& box, const QString& key, const QString& index);
// Stores one answer of the unit: a one-letter key replaces (or appends) its whole line by the
// answer; a key line becomes key + index + value, marked "*" when a store that is not a
// retrieve changed it (or force), unmarked by a retrieve (the box's tag "S").
void setTxtCfg(NoteBox& box, const QString& key, const QString& index, const QString& value, bool force);
// The setting-list line of a label (with its ": ") becomes label + value; nothing when the
// label is absent or its line has no CR LF.
void setText(NoteBox& box, const QString& label, const QString& value);
// Field n of a record line (between the n-th and the next ","), as a whole number; 0 when the
// line has fewer fields.
qint32 getData(const QString& line, int n);
// Checks an entry's text against its range (EntryCheck.h). In range, the text becomes the
// value in the format ("0", "0.0", "0.00") and the result is true; otherwise message gets
// "<name> value out of range. Use a value between <low> to <high><unit>." + CR LF appended,
// or "<name> value (abc) is not a number. Use a value ..." for a text that is not a number,
// and the result is false.
bool checkTxtLim(QString& text, float low, float high, const QString& format, const QString& name,
                 const QString& unit, QString& message);
