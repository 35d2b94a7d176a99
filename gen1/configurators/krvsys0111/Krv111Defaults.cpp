/*
 * Builds the configurator's default document as plain text. The first part is a data string of
 * records G, F, C, D, E, H, J and W, each a letter followed by comma-ended fields. The second is a
 * setting list of "LABEL: value" lines closed by END. Every line of both ends in CR LF. The bool
 * overload only changes the channel 1 name in the list, and the two-flag overload maps model flags
 * onto that bool. Values shared by both texts agree: the data string holds ten times the list's
 * figure, as with the alarm set points 700 against 70 °C.
 */
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Every list entry goes through here, so each has the same ": " separator and CR LF end.
void line(QString& text, const QString& label, const QString& value)
{
    text += label + QStringLiteral(": ") + value + kCrLf;
}

QString n(int value) { return QString::number(value); }
} // namespace

QString krv111DefaultDataString()
{
    QString text;
    // Every field, the last included, is followed by a comma, so the record line ends in a comma
    // before its CR LF.
    text += QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,1,") + kCrLf;
    text += QStringLiteral("F,1,5000,1,0,0,500,1000,1000,1000,2000,200,200,200,200,200,200,200,200,200,1000,1000,1000,50,50,50,")
            + kCrLf;
    QString c = QStringLiteral("C,");
    // Twelve five-field groups, sixty fields in all; each group reads 0, set point, 10, 0, 0. The
    // set point is 700 + 50 × (alarm − 1): alarm 1 gets 700 and alarm 12 gets 1250.
    for (int alarm = 1; alarm <= 12; ++alarm)
        c += QStringLiteral("0,") + n(700 + 50 * (alarm - 1)) + QStringLiteral(",10,0,0,");
    text += c + kCrLf;
    // The pair "160,-1," twelve times: 24 fields.
    text += QStringLiteral("D,") + QStringLiteral("160,-1,").repeated(12) + kCrLf;
    // Three identical five-field groups. The 1600 is ten times the 160 °C full reference that each
    // RTX entry of the list shows.
    text += QStringLiteral("E,0,4000,20000,0,1600,0,4000,20000,0,1600,0,4000,20000,0,1600,") + kCrLf;
    // Eight identical eight-field blocks, 64 fields. The block text is the same one that the file
    // upgrade puts three times in front of an older file's five blocks.
    text += QStringLiteral("H,") + QStringLiteral("0,1500,0,10,900,600,0,0,").repeated(8) + kCrLf;
    text += QStringLiteral("J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,") + kCrLf;
    // Three fields; the last is the mask that the file upgrade appends to a W record of two masks.
    text += QStringLiteral("W,-1,8159231,8331263,") + kCrLf;
    return text;
}

QString krv111DefaultSettingList(bool mainTank)
{
    // This text also fills the channel titles and the source lines of every alarm and output
    // below.
    const QString ch1 = mainTank ? QStringLiteral("MAIN TANK") : QStringLiteral("TOP OIL");
    const QString enabled = QStringLiteral("ENABLED");
    QString t;
    for (int i = 1; i <= 12; ++i)
        line(t, QStringLiteral("ALARM ") + n(i), enabled);
    for (int i = 1; i <= 8; ++i)
        line(t, QStringLiteral("PYRX AUX ") + n(i), enabled);
    for (int i = 1; i <= 12; ++i)
        line(t, QStringLiteral("RELAY ") + n(i), enabled);
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("RTX ") + n(i), enabled);
    line(t, QStringLiteral("LTC FUNCTION"), enabled);

    line(t, QStringLiteral("DISPLAY CH1 ") + ch1 + QStringLiteral(" TEMP"), enabled);
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("DISPLAY WINDING ") + n(i) + QStringLiteral(" TEMP"), enabled);
    line(t, QStringLiteral("DISPLAY HOTTEST WINDING TEMP"), enabled);
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("DISPLAY CURRENT ") + n(i), enabled);
    line(t, QStringLiteral("DISPLAY HIGHEST CURRENT"), enabled);
    line(t, QStringLiteral("DISPLAY CH3 MAIN TANK TEMP"), enabled);
    line(t, QStringLiteral("DISPLAY CH2 LTC TANK TEMP"), enabled);
    line(t, QStringLiteral("DISPLAY DIFFERENTIAL TEMP"), enabled);
    // Yields labels such as "DISPLAY PYRX AUX1", without the space that the "PYRX AUX 1" lines
    // above have; labels are used as written here.
    for (int i = 1; i <= 8; ++i)
        line(t, QStringLiteral("DISPLAY PYRX AUX") + n(i), enabled);
    line(t, QStringLiteral("DISPLAY CONSERVER"), QStringLiteral("DISABLED"));
    line(t, QStringLiteral("DISPLAY FLASH"), enabled);

    line(t, QStringLiteral("SCALE RANGE"), QStringLiteral("200 °C"));
    line(t, QStringLiteral("OPERATOR SETUP"), enabled);
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("RTD ") + n(i) + QStringLiteral(" OFFSET"), QStringLiteral("0 °C"));
    line(t, QStringLiteral("CHANNEL 1 TITLE"), ch1 + QStringLiteral(" TEMPERATURE"));
    line(t, QStringLiteral("CHANNEL 2 TITLE"), QStringLiteral("LTC TANK TEMPERATURE"));
    line(t, QStringLiteral("CHANNEL 3 TITLE"), QStringLiteral("MAIN TANK TEMPERATURE"));
    line(t, QStringLiteral("LTC FUNCTION"), enabled);
    line(t, QStringLiteral("STEP SIZE"), QStringLiteral("-0.4 °C"));
    line(t, QStringLiteral("AUTO DELAY"), QStringLiteral("OFF"));
    line(t, QStringLiteral("DELAY TIME"), QStringLiteral("0 SEC"));
    line(t, QStringLiteral("PEAK/VALLEY EVENT"), QStringLiteral("CONTINUE"));
    line(t, QStringLiteral("DAY LIGHT SAVING"), QStringLiteral("ENABLE"));

    line(t, QStringLiteral("FLUID TYPE"), QStringLiteral("MINERAL"));
    line(t, QStringLiteral("FLUID CAPACITY"), QStringLiteral("500 GAL"));
    line(t, QStringLiteral("FLUID CIRCULATION"), QStringLiteral("NATURAL"));
    line(t, QStringLiteral("AIR CIRCULATION"), QStringLiteral("FORCED"));
    line(t, QStringLiteral("WINDING TYPE"), QStringLiteral("CYLINDRICAL"));
    line(t, QStringLiteral("CORE WEIGHT"), QStringLiteral("5 T"));
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("I MAX WINDING ") + n(i), QStringLiteral("1000 A"));
    line(t, QStringLiteral("P RATING"), QStringLiteral("20 MVA"));
    // Nine lines in gradient-major order: all three windings for ON, then for OF, then for OD.
    for (const char* gradient : {"ON", "OF", "OD"})
        for (int i = 1; i <= 3; ++i)
            line(t, QString::fromLatin1(gradient) + QStringLiteral(" GRADIENT WINDING ") + n(i), QStringLiteral("20 °C"));
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("PRIMARY WINDING ") + n(i), QStringLiteral("1000"));
    for (int i = 1; i <= 3; ++i)
        line(t, QStringLiteral("SECONDARY WINDING ") + n(i), QStringLiteral("5"));

    line(t, QStringLiteral("SEASONAL SETBACK TEMPERATURE"), QStringLiteral("0 °C"));
    line(t, QStringLiteral("SEASONAL SETBACK CURRENT"), QStringLiteral("0 A"));
    line(t, QStringLiteral("SETBACK START DATE"), QStringLiteral("1/1"));
    line(t, QStringLiteral("SETBACK START TIME"), QStringLiteral("0:0"));
    line(t, QStringLiteral("SETBACK STOP DATE"), QStringLiteral("1/1"));
    line(t, QStringLiteral("SETBACK STOP TIME"), QStringLiteral("0:0"));
    line(t, QStringLiteral("ALARM TIME DAILY START"), QStringLiteral("0:0"));
    line(t, QStringLiteral("ALARM TIME DAILY LENGTH"), QStringLiteral("0:0"));
    line(t, QStringLiteral("ALARM TIME CALENDAR START DATE"), QStringLiteral("1/1"));
    line(t, QStringLiteral("ALARM TIME CALENDAR START TIME"), QStringLiteral("0:0"));
    line(t, QStringLiteral("ALARM TIME CALENDAR STOP DATE"), QStringLiteral("1/1"));
    line(t, QStringLiteral("ALARM TIME CALENDAR STOP TIME"), QStringLiteral("0:0"));

    // Nine lines per alarm. The set point is 70 + 5 × (a − 1) °C, from 70 °C for alarm 1 to 125 °C
    // for alarm 12: one tenth of record C's value for the same alarm.
    for (int a = 1; a <= 12; ++a) {
        const QString p = QStringLiteral("ALARM ") + n(a) + QStringLiteral(" ");
        line(t, p + QStringLiteral("SOURCE"), ch1);
        line(t, p + QStringLiteral("TRIGGER"), QStringLiteral("NONE"));
        line(t, p + QStringLiteral("SETBACK"), QStringLiteral("DISABLED"));
        line(t, p + QStringLiteral("SENSOR FAILURE"), QStringLiteral("DISABLED"));
        line(t, p + QStringLiteral("SET POINT"), n(70 + 5 * (a - 1)) + QStringLiteral(" °C"));
        line(t, p + QStringLiteral("HYSTERESIS"), QStringLiteral("1 °C"));
        line(t, p + QStringLiteral("OPERATE RELAY"), QStringLiteral("NONE"));
        line(t, p + QStringLiteral("PICKUP DELAY"), QStringLiteral("0 S"));
        line(t, p + QStringLiteral("DROPOUT DELAY"), QStringLiteral("0 S"));
    }
    // Eight module input blocks, as many as record H's eight blocks.
    for (int i = 1; i <= 8; ++i) {
        const QString p = QStringLiteral("PYRX ") + n(i) + QStringLiteral(" ");
        line(t, p + QStringLiteral("INPUT SCALE"), QStringLiteral("150 V AC"));
        line(t, p + QStringLiteral("TRIGGER"), QStringLiteral("NONE"));
        line(t, p + QStringLiteral("THRESHOLD HI"), QStringLiteral("90 V AC"));
        line(t, p + QStringLiteral("THRESHOLD LO"), QStringLiteral("60 V AC"));
        line(t, p + QStringLiteral("HYSTERESIS"), QStringLiteral("1 V AC"));
        line(t, p + QStringLiteral("RELAY ASSOCIATION"), QStringLiteral("NONE"));
        line(t, p + QStringLiteral("OPERATE RELAY"), QStringLiteral("NONE"));
        line(t, p + QStringLiteral("PICKUP DELAY"), QStringLiteral("0 S"));
        line(t, p + QStringLiteral("DROPOUT DELAY"), QStringLiteral("0 S"));
    }
    for (int r = 1; r <= 12; ++r) {
        const QString p = QStringLiteral("RELAY ") + n(r) + QStringLiteral(" ");
        line(t, p + QStringLiteral("SEQUENCING"), QStringLiteral("DISABLED"));
        line(t, p + QStringLiteral("CHECK"), QStringLiteral("DISABLED"));
        line(t, p + QStringLiteral("PERCENT COOLING"), QStringLiteral("DEFAULT"));
        line(t, p + QStringLiteral("COIL STATUS"), QStringLiteral("NORMALLY DE-ENERGIZED"));
        line(t, p + QStringLiteral("SENSOR FAILURE EFFECT"), QStringLiteral("DE-ENERGIZED"));
        line(t, p + QStringLiteral("CONNECTED EQUIPMENT"), QStringLiteral("CHANGE"));
    }
    // Three outputs, matching record E's three groups; the default source is channel 1.
    for (int o = 1; o <= 3; ++o) {
        const QString p = QStringLiteral("RTX ") + n(o) + QStringLiteral(" ");
        line(t, p + QStringLiteral("SOURCE"), ch1);
        line(t, p + QStringLiteral("ZERO SCALE"), QStringLiteral("4000 µA"));
        line(t, p + QStringLiteral("FULL SCALE"), QStringLiteral("20000 µA"));
        line(t, p + QStringLiteral("ZERO REFERENCE"), QStringLiteral("0 °C"));
        line(t, p + QStringLiteral("FULL REFERENCE"), QStringLiteral("160 °C"));
    }
    // END is the last line and carries its own CR LF like every other line.
    t += QStringLiteral("END") + kCrLf;
    return t;
}

QString krv111DefaultSettingList(bool kpFlag, bool nvbFlag)
{
    // Picks the main-tank list only for kpFlag false and nvbFlag true. For example, (false, true)
    // gives "MAIN TANK", while (true, true) and (false, false) give "TOP OIL".
    return krv111DefaultSettingList(!kpFlag && nvbFlag);
}
