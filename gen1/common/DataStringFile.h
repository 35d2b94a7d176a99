#pragma once
// The older configurators' configuration file: the data string, one separator byte, the
// program's S line and the setting list, then CR LF, all single-byte text. No widgets: the
// document commands show the messages these calls return.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct UnitInfo;
struct RecordLayouts;
class ConfigNote;

// Files of this size or more are not opened.
inline constexpr qint64 kDataStringFileLimit = 65001;

// 250 for firmware 8211; 249, or 249 minus the model type for firmware 10201 on a model
// other than 9.
QChar dataStringSeparator(const UnitInfo& unit);

// The file's bytes. Firmware 8211 files hold no setting list.
QByteArray dataStringFileBytes(const UnitInfo& unit, const QString& sLine, const QString& dataString,
                               const QString& settingList);

// The model type and format level that made a file's text, and where its separator is
// (1-based; 0 when absent).
struct FileVersion
{
    int modelType = 0;
    int level = 0;
    qsizetype separator = 0;
};
// programModelType decides a record-format file with "F," and no "H,": a type 4 or 5
// program reads it as its own type.
FileVersion detectFileVersion(const QString& text, int programModelType);

// Why a file's text is no configuration file at all (fileRefusalText's reason): it is empty,
// holds no record before its separator byte, or begins with a line that is neither a record
// nor a key line (noise, a file of another kind); "" when it may be one. Such a file is not
// said to be made for some model and firmware.
QString fileContentsRefusal(const QString& text);

// Why a record line of the file's data string (before its separator byte) holds a field that
// a search for a record's key could misread (recordFieldsRefusal: a capital letter), naming the
// record and the field; "" when none does. The layouts judge the numbers after it.
QString recordFieldsOfFileRefusal(const QString& text);

// The separator position (1-based) when the text was made for this program's model type
// and level; 0 otherwise, with refusal getting fileRefusalText for a text that is no
// configuration file (fileContentsRefusal) or for a record file that names no model for want
// of its separator byte (it is damaged or cut short), the seven-line message when the type or
// level differ, or fileRefusalText when a matching file has no separator.
qsizetype checkFileVersion(const QString& text, const UnitInfo& unit, int cfgLevel,
                           const QStringList& modelNames, QString& refusal);

// The same for a program that knows the layouts of each format level it runs at (levels, its
// own among them): a file refused as made for another model or level whose records are those
// of one of these layouts, but fit none of them, is no other model's file but a damaged one of
// this program's (a "W," without its field, an I record of another count): it is refused
// naming its first record that does not fit the program's own layouts (own).
qsizetype checkFileVersion(const QString& text, const UnitInfo& unit, int cfgLevel, const QStringList& modelNames,
                           const RecordLayouts& own, const QList<RecordLayouts>& levels, QString& refusal);

// The seven-line refusal of a file made for another model type or format level.
QString fileNotCompatibleText(const UnitInfo& unit, const QStringList& modelNames, int modelType, int level);

// The refusal of a file whose contents cannot be taken: "This configuration file cannot be
// opened." and the reason on the next line.
QString fileRefusalText(const QString& reason);

// Reading a file into the two texts of the note.
struct DataStringFileRead
{
    // TakenOver: the program's own check loaded the file into the note itself.
    enum Status { Loaded, CantOpen, TooLarge, Refused, TakenOver };
    Status status = CantOpen;
    QString dataString;   // TakenOver: the file's records as it holds them
    QString settingList;
    QString message;    // the box to show ("" for a refusal without one)
};
// Nothing is loaded unless status is Loaded. The CR LF the file's end adds is taken off the
// setting list, so a save and an open leave the list as it was. A file is refused (with
// fileRefusalText) when a line of its data string is no record the layouts allow
// (dataStringRefusal: letter, field count, a field that is no whole number) or when its
// setting list does not end with "END" (cut short, or text after it).
DataStringFileRead readDataStringFile(const QString& path, const UnitInfo& unit, int cfgLevel,
                                      const QStringList& modelNames, const RecordLayouts& records);
// A program's own check of a file's text, in place of checkFileVersion: the separator
// position (1-based) to split at, 0 to refuse (refusal: the box to show, or ""), or -1 when
// the program took the file over itself.
using FileTextCheck = std::function<qsizetype(const QString& text, QString& refusal)>;
DataStringFileRead readDataStringFile(const QString& path, const FileTextCheck& check, const RecordLayouts& records);

// The document holds changes worth saving: the data string was written since the last load
// or save and differs from the copy saved then (lines appended after the copy count too).
bool noteChanged(const ConfigNote& note);
