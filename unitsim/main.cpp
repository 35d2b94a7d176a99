// unitsim: a simulated current-generation unit on a TCP port or a pseudo-terminal.
#include "unitsim/SimBootLoader.h"
#include "unitsim/SimGen1Status.h"
#include "unitsim/SimServer.h"
#include "unitsim/SimUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>

namespace {
// Self-pipe between the signal handler and the event loop. Index 0 is the read end, which a
// QSocketNotifier in main watches; index 1 is the write end, which the handler writes to. Both
// stay -1 until pipe() succeeds, and the handlers are installed only after that.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it does nothing but write one byte to the pipe; write is
// async-signal-safe. The read end then becomes readable, the notifier fires in the event loop, and
// the application quits there.
void onSignal(int)
{
    // The byte's value never matters: the notifier reacts to the pipe being readable, not to what
    // was written.
    const char c = 1;
    // The result is discarded, since a signal handler has nothing it could safely do about a
    // failed write; the attribute only silences the unused-result warning.
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace
#endif

namespace {

// Help text shown by --help. It holds two markers that main fills with QString::arg: %1 gets
// simFaultKindNames() and %2 gets simLoaderFaultNames(). The fault lists in the help therefore
// come from the same functions the parsers use.
const char kDescription[] =
    "Plays a current-generation unit at the far end of a link, for tests and for trying the\n"
    "programs without an instrument.\n"
    "\n"
    "Frames: \":\" + unit ID + body + checksum + \",\" + CR (decimal checksum, or two raw bytes\n"
    "below protocol 1.0). Queries \"QDD\" + letter answer the stored record; \"C\" + record stores\n"
    "it; \"T,\" service and \"S,\" clock commands answer ACK=OK (set model, DNP3, ModBus and QUOV\n"
    "make the unit reboot: it refuses connections for the reboot time); \"Z,\" calibration\n"
    "points answer ACK=WAIT and then ACK=OK and change the unit's calibration tables, as a\n"
    "single-table \"K\" or \"L\" record does (the K and L records then report them); \"T,12\" saves\n"
    "the present tables as factory tables, \"T,13\" and \"T,14\" restore one from them (ACK=ERR\n"
    "with --no-factory-tables); an \"M\" record of retransmit coefficients outside 0.8..1.2\n"
    "(factory) or 0.95..1.05 (user) answers ACK=ERR and is not stored; \"K\" acknowledges are\n"
    "logged, not answered.\n"
    "\n"
    "Live status (every unit of protocol 1.0 and above): \"QDDB\" answers the present values of\n"
    "the sources the unit's W record enables, twelve peak and twelve valley slots stamped with the\n"
    "unit's clock (valley slot 11 holds the deviation temperature's lowest value; an empty slot has\n"
    "day 0) and twelve relays; \"QDDb\" the relays alone, \"QDDw\" the three windings' engineering\n"
    "values, \"QDDR\" each relay's energised seconds; \":\" + ID + \"TMR\" + CR (no checksum)\n"
    "answers ACK=OK. Values drift slowly from --seed, so runs that ask the same repeat; --frozen\n"
    "keeps them still. Alarms follow the C record (active at the set point, cleared below set point\n"
    "minus hysteresis) and relays the D record's normal coil, changed while an alarm operates them.\n"
    "A stored record command raises the status flag that the next \"B\" reports.\n"
    "Relay tests: \"T,0,r,c,\" holds relay r at coil c, \"T,1,r,0,\" ends its test (r 0: every\n"
    "test); a test also ends when neither a relay command nor \"TMR\" came for --relay-lease\n"
    "seconds (default 180). \"PVA,code,\" restarts a peak (0..11) or valley (128..139) slot.\n"
    "\n"
    "Older current-generation firmware (--firmware 20201 --revision 5, or 20200 with revision 5\n"
    "or 4; protocol 1.0, served by the 2.01 programs): twelve alarms with one trigger value each,\n"
    "a Daily and a Calendar alarm-time window, no insulation-life values, no N record, and no\n"
    "acknowledge wanted. 20201 answers C D E F G H J T W P I U K L M and V; 20200 revision 5 the\n"
    "same without U, K, L and M; revision 4 also without I. Any other letter, N included, answers\n"
    "ACK=ERR, Command Unknown.\n"
    "Its calibration commands (\"Z,\" points, single-table \"K\" and \"L\" records, service codes 12,\n"
    "13 and 14) and the \"M\" record get one ACK=OK after --cal-delay, with no ACK=WAIT before it.\n"
    "\n"
    "Status forms by firmware: 20202 and above, 20200 and 20201 answer the counted \"B\" above\n"
    "(the older firmware's present values end at source 20), \"b\", \"w\" and \"R\". Firmware 8211\n"
    "(protocol 0.9, two-byte checksums) answers its own \"B\": 20 present values in the source\n"
    "order 0..8, 10, 9, 12..20, 12 peaks and 12 valleys of (value, month, day, year, hour,\n"
    "minute, second) in the slots 0..8, 10, 9, 11, then the relay state and alarmed words with\n"
    "relay k at bit 16 - k; \"T,<mask>,<code>,\" tests relay code - 9 (codes 10..21) with the coil\n"
    "of its mask bit, 29 ends every test, 30..41 end relay code - 29's; \"PVA,<mask>,\" restarts\n"
    "the peak (bit 2b + 1) and valley (bit 2b) of slot b, slots 9 and 10 exchanged, bit 22 the\n"
    "deviation; \"TMR\" answers ACK=OK; \"b\", \"w\" and \"R\" are unknown to it.\n"
    "Its configuration (the KRVSYS0111 firmware): \"V\" answers \"V,8211,<revision>,0,nvb,kpz,kp,\n"
    "module,installed,relaymap,dnp3,hw,qy,\" (installed: channel k at bit 16 - k, 65280 all eight);\n"
    "C, D, E, F, G, H, J and W hold the KRVSYS0111 defaults (fixture :/unitsim/fixtures/krvsys0111.txt;\n"
    "krvsys0111-cooling.txt has alarm 1 operating relay 1 on Fan(s)), \"P\" the upload password\n"
    "(\"P,0,\", or --password / control \"password\") and \"Y\" the RTD tables' point counts\n"
    "(\"Y,12,12,12,\"). A set \"C\" + record is stored verbatim, blanks kept, and answers ACK=OK. The\n"
    "configurator's service lines end with an empty field and answer ACK=OK at once:\n"
    "\"R,11111,,\" empties the peaks, valleys and P&V log; \"T,13,2,,\" clears the relay times;\n"
    "\"T,<model>,5,,\" makes the unit model type 3..9 (the V flags change, the records stay) and\n"
    "reboots it for --reboot-ms; \"T,<x>,6,,\" sets the relay map (V field 9), \"T,<x>,8,,\" DNP3 (V\n"
    "field 10), \"T,1,9,,\" winding current 1 on the CPU board; \"Z,<table>,<point>,<value>,,\" is a\n"
    "calibration point. Each is kept in the service log (control: service).\n"
    "Its peak/valley download \"P&V,\" answers one bare line per slot, \"code,value,month,day,year,\n"
    "hour,minute,second\" + CR (peaks 0..11, valleys 128..139; 9/10 and 137/138 exchanged on the\n"
    "wire; no count, checksum or closing line), paced as \"pv pace\"; \"R,11111,\" answers ACK=OK\n"
    "after \"pv deldelay\" and empties the slots. 20200 and 20201 answer \"R,11111,\" with one\n"
    "\"ACK=OK, Command Executed \" after the delay and no ACK=WAIT.\n"
    "\n"
    "Older generation (the J5W line, --firmware 5201 to 5205): two-byte checksums always (a\n"
    "checksum byte may be CR or \",\"); one record line per letter from the line's defaults (level 5\n"
    "for 5201 to 5204: W, G, F, C, D, E, \"I,0,\"; level 6 for 5205: \"I,0,0,\" and J as well).\n"
    "\"QDD\" + letter answers \":\" + ID + \"A\" + the line + two bytes + \",\" + CR; \"QDDV\" answers\n"
    "\"V,<firmware>,<revision>,10,\" and \"QDDY\" the tables' point counts (\"Y,10,8,\"); \"C\" + X + \",\"\n"
    "+ fields + \",\" stores the line verbatim (blanks kept) and answers ACK=OK after 20 ms; \"S,\" and\n"
    "\"Z,\" are kept and logged. A bad checksum or another ID gets silence. With --key-format the unit\n"
    "speaks the key framing instead: \":\" + AA + \"R\" + key + index + CR answers \":\" + AA + \"*\" +\n"
    "key + index + value + CS + CR, \":\" + AA + \"S\" + key + index + value + CS + CR stores (keys MN1,\n"
    "RZ1, RTX00, RTX01, ALM00, ALM01). Control: \"gen1 drift\", \"gen1 trailing\", \"gen1 silentsets\",\n"
    "\"gen1 key\", \"gen1 keys\" and \"gen1 firmware <n>\" (the V identity changes while the unit runs).\n"
    "The J8W (--firmware 8201 to 8205), J4W (4201, 4202) and JVW (10201) lines likewise, from their\n"
    "own defaults (level 5 for 8201, 8204 and 4201; the J8W line with H and \"Y,10,10,8,\", the J4W\n"
    "line with \"Y,10,\"). A JVW unit (model FK) is --model 3 (RM), 7 (HW)\n"
    "or 9 (QY, the default), revision 3 unless --revision says otherwise; it answers \"QDDM\" with\n"
    "\"M,<model>,\" and \"QDDY\" with \"Y,10,10,10,\", holds records W, G, C, D, E and I, and leaves\n"
    "queries of F, H and J unanswered. Every older line answers \"QDDB\" with its status\n"
    "record: present values, each peak and valley with its time, the two relay state words (92, 62,\n"
    "47 and 47 fields), drifting from a seed; control \"gen1status freeze|seed|set|text|present|clear\".\n"
    "Their remote relay test: \"T,mask,1,\" energises exactly the relays of the mask (relay 1 bit 11,\n"
    "2 bit 10, 3 bit 9, 4 bit 8, 5 bit 15, 6 bit 14, 7 bit 12, 9 to 12 bits 3 to 0; relay 8 is never\n"
    "tested) and de-energises the others, and the state words then carry the mask; \"T,0,0,\" ends the\n"
    "test. \":\" + ID + \"TMR\" + CR (no checksum) answers ACK=OK and keeps the test alive; it ends by\n"
    "itself after 90 s without \"T\" or \"TMR\" (control \"gen1status lease <s>\"; \"gen1status test\"\n"
    "shows it). \"PVA,mask,\" restarts the peak (bit 2c-1) or valley (bit 2c-2) of channel c.\n"
    "\n"
    "Examples:\n"
    "  unitsim --tcp 0                      listen on a free port and print it\n"
    "  unitsim --pty /tmp/ttyCOM3 --baud 9600 --model 8\n"
    "  unitsim --pty /tmp/ttyCOM5 --firmware 8211        older protocol, two-byte checksums\n"
    "  unitsim --tcp 0 --firmware 8211 --id 00 --model 8 --aux --password 1234   a KP/NVB KRVSYS0111 unit\n"
    "  unitsim --tcp 0 --firmware 20201 --revision 5     a unit for the 2.01 programs\n"
    "  unitsim --tcp 0 --firmware 20201 --revision 5 --cal-delay 3000   slow calibration answers\n"
    "  unitsim --pty /tmp/ttyCOM1 --boot-loader          a unit without firmware\n"
    "  unitsim --tcp 0 --firmware 5205 --id 00            a J5W-line unit\n"
    "  unitsim --tcp 0 --firmware 10201 --model 3 --id 00 a JVW-line unit, model RM\n"
    "  unitsim --pty ./ttyCOM5 --baud 57600 --firmware 5204 --id 00\n"
    "  unitsim --pty ./ttyCOM5 --baud 57600 --firmware 5205 --id 00 --fixture :/unitsim/fixtures/j5w-cooling.txt\n"
    "                                       a J5W unit whose alarm 1 is a cooling stage (Send Data passes)\n"
    "  unitsim --tcp 0 --loader-family 7 --loader-wants-date --loader-end reboot --loader-new-firmware 20202\n"
    "  unitsim --tcp 5001 --control 5002    then e.g. \"fault G noreply 3\" on port 5002\n"
    "  unitsim --tcp 5001 --seed 7 --frozen --control 5002   then \"live value 0 655\"\n"
    "\n"
    "Faults (see the control commands): \"late\" sends the one reply <ms> late; \"close\" and\n"
    "\"reset\" drop the TCP connection instead of answering (an orderly close, a reset; silence\n"
    "on the pseudo-terminal); \"stream\" sends 100 bytes without a CR every <ms> (default 5)\n"
    "until the PC sends again or the line closes; \"unknown\" answers \"ACK=ERR, Command Unknown\", as a\n"
    "unit that does not know the request (\"REC unknown\": one without the logged-data download); \"lost\"\n"
    "logs the reply as sent but never writes it, as a link that drops a write does.\n"
    "\n"
    "Network stack: every reply goes out at once. With --hold-back <ms> (control: holdback) small\n"
    "packets are held back as an embedded TCP stack with Nagle's algorithm does: a reply waits\n"
    "while one sent before is unacknowledged, until the PC's next request brings the\n"
    "acknowledgement or the PC's delayed acknowledgement comes <ms> after the segment (200 is\n"
    "usual; 0: only the next request). A reply that was late then reaches the PC only with the\n"
    "next request, and every later reply one request late.\n"
    "\n"
    "Line speed: a pseudo-terminal and a loopback connection pass bytes at once, however the\n"
    "port is set. With --pace-baud <n> (control: pace) every byte in and out takes ten bit\n"
    "times at <n> baud, as on the unit's serial line: a reply arrives piece by piece and its\n"
    "last byte (length x 10 / n) seconds after its first.\n"
    "\n"
    "Boot loader: every unit has one. The firmware hands over to it on \":\" + ID + \"UPL\" + CR\n"
    "(answer \"REBOOT KRVSYS v<firmware> rev<revision>\" + CR); the loader prints its banner\n"
    "(\"BOOTLOADER,2.02,<date>,<family>,KRV,\", or \"LOADER=Halbrick,<date>,<family>,KRV,\"; the date\n"
    "field \"22555555-555555\" asks for the PC's date and time) and a countdown line \"... starting in\n"
    "5 s...\"; \"U\" + CR within it answers \"Command OK.\", else the firmware starts again. With\n"
    "--boot-loader the unit holds no valid firmware: a CR (or any line but a record) brings the\n"
    "banner, \"Firmware NOK\" and a moment later one more line. Records: an \"X5\" date record with\n"
    "a good checksum answers \"*\"; the first S-record \"Start loading...\", every later one \"*\";\n"
    "a malformed one \"Received line is not a S-record.\"; after the termination record\n"
    "\"S-file download finished successfully.\" and the end mark of --loader-end (a line with\n"
    "\"REBOOT\", \"System reboot.\", or \"Bootloader upgrade completed successfully.\", after which\n"
    "the unit holds no firmware and hears only 115200 baud on the pseudo-terminal until the next\n"
    "download, which ends with the new loader's banner and countdown).\n"
    "Loader faults (--loader-fault <kind>[@n], n the S-record counted from 1): %2.\n"
    "\n"
    "Logged data: the unit keeps a P&V history of records \"CCC,YYYY,MM,DD,hh,nn,ss,value\", from\n"
    "--pv-history <file> (one record a line, \"#\" comments) or generated by --pv-count <n> from\n"
    "--pv-seed (hourly peaks and valleys of the measured sources the W record enables, 139 records, 470\n"
    "power-off/power-on pairs, daily 471 to 473). \"REC,P&V,\" answers \"ACK=WAIT...\", the count\n"
    "line (\"000000003  Records\"), one line per record (record + \",\" + checksum + \",\", the sum of\n"
    "its bytes to that comma) and \"ACK=OK, Command Executed \". Lines are paced --pv-line-ms apart\n"
    "(default 3; 0 with no --pv-baud: all at once) or at their time at --pv-baud. \"R,11111,\" answers\n"
    "ACK=WAIT, then ACK=OK after 500 ms, and empties the history (control: pv ...).\n"
    "\n"
    "Control commands (one a line; answers end with OK or ERROR):\n"
    "  fault <target> <kind> [times|always] [ms]\n"
    "      kinds: %1\n"
    "      targets: a letter (its query), Q, C<letter>, CT, CT<code>, CS, CZ, C, *\n"
    "  fault clear | faults | get <L> | set <L> <record> | remove <L> | log | log clear\n"
    "  identity | reboot <ms> | caldelay <ms> | holdback <ms>|off | pace <baud>|off | help | quit\n"
    "  password <digits> | service\n"
    "  live | live freeze | live drift | live seed <n> | live value <source> <value>\n"
    "  live text <source> [<text>] | live number <source>\n"
    "  live peak|valley <slot> <value> <MM/DD/YYYY> <HH:MM:SS> | live peak|valley <slot> clear\n"
    "  live relay <relay> <0|1> <alarmed 0|1> | live winding <n> <5 numbers> | live changed\n"
    "  pv | pv clear | pv add <record> | pv load <file> | pv generate <seed> <count>\n"
    "  pv pace <ms> | pv pace baud <n> | pv deldelay <ms>\n"
    "  pv fault badcs <k> | baddate <k> [1999|2256|day32] | silence <n> | noannounce | split <bytes>\n"
    "  pv fault lose <k> <n>                 record lines k to k + n - 1 never leave (still counted)\n"
    "  pv fault delete wait|final|err|silent|garbled | pv fault clear\n"
    "  live lease <ms>                       how long a relay test lasts without a keep-alive";

// Reads an integer option, or returns the fallback when the option is absent. A present but
// non-numeric value prints a message and clears *ok, yet the converted value (0 after a failed
// toInt) is still returned, so main keeps going and reports every bad option. *ok is only ever set
// to false, never back to true, so one flag collects the outcome of all calls. Example: "--baud
// fast" returns 0 with ok false; no --baud returns the fallback 0 with ok untouched.
int intValue(const QCommandLineParser& parser, const QString& name, int fallback, bool* ok)
{
    // An absent option returns the fallback without parsing anything, so any int, including -1,
    // can serve as a default.
    if (!parser.isSet(name))
        return fallback;
    // toInt accepts a leading minus sign, so negative numbers pass here; range checks such as
    // those for --seed and --hold-back are left to main.
    bool valid = false;
    // A number beyond the int range also makes toInt fail. For example, "--tcp 99999999999" is
    // reported as "needs a number" rather than by the port check in main.
    const int value = parser.value(name).toInt(&valid);
    // Only a failed conversion lands here; the message names the option with its two dashes, as
    // the user typed it.
    if (!valid) {
        QTextStream(stderr) << "unitsim: --" << name << " needs a number\n";
        *ok = false;
    }
    // On failure this is 0. The caller stores it, but main returns 2 before any option is used
    // once ok is false.
    return value;
}

} // namespace

// Parses and checks every option into SimOptions, applies them to a SimUnit, starts the server on
// that unit, prints the unit's identity and endpoints, and runs the event loop until it quits.
// Exit codes: 2 for bad arguments, 1 when applying options or starting the server fails, otherwise
// the event loop's result.
int main(int argc, char** argv)
{
    // The application object must exist before parser.process(app) runs and before the
    // QSocketNotifier, which is created as its child.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("unitsim"));

    // The description must be set before process(), because --help prints it from inside that
    // call.
    QCommandLineParser parser;
    // Fills %1 with the fault kinds and %2 with the loader fault kinds, in that order.
    parser.setApplicationDescription(QString::fromLatin1(kDescription).arg(simFaultKindNames(), simLoaderFaultNames()));
    // Adds -h and --help; process() prints the help text with the description and exits on either.
    parser.addHelpOption();
    // Entries with a third string take a value named by it; the others are flags, tested only with
    // isSet. Defaults are not declared here but come from the fallbacks of the intValue calls
    // below, so the defaults quoted in these help texts must be kept in step with those calls.
    parser.addOptions({
        {QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1:<port>; 0 picks a free port and prints \"listening on 127.0.0.1:<port>\"."), QStringLiteral("port")},
        {QStringLiteral("pty"), QStringLiteral("Create a pseudo-terminal and link its slave at <path> (removed on exit)."), QStringLiteral("path")},
        {QStringLiteral("model"), QStringLiteral("Model type 3..9 (4 KP, 6 NVB, 8 KP/NVB); default 4."), QStringLiteral("n")},
        {QStringLiteral("aux"), QStringLiteral("The auxiliary (Pyrx) module is fitted.")},
        {QStringLiteral("firmware"), QStringLiteral("Firmware number; default 20202."), QStringLiteral("n")},
        {QStringLiteral("revision"), QStringLiteral("Firmware revision; default 2."), QStringLiteral("n")},
        {QStringLiteral("id"), QStringLiteral("Unit ID, two characters; default 01."), QStringLiteral("id")},
        {QStringLiteral("echo"), QStringLiteral("Echo every received byte.")},
        {QStringLiteral("fixture"), QStringLiteral("Load the records from <file> (one record string a line) instead of the model's defaults."), QStringLiteral("file")},
        {QStringLiteral("baud"), QStringLiteral("Pseudo-terminal: answer only while the far end's line speed is <n>."), QStringLiteral("n")},
        {QStringLiteral("control"), QStringLiteral("Accept control connections on 127.0.0.1:<port> (0 picks one and prints it)."), QStringLiteral("port")},
        {QStringLiteral("checksum"), QStringLiteral("Force \"decimal\" or \"binary\" checksums (default: by firmware, binary below protocol 1.0)."), QStringLiteral("form")},
        {QStringLiteral("reboot-ms"), QStringLiteral("How long a reboot keeps the unit away; default 3000."), QStringLiteral("ms")},
        {QStringLiteral("cal-delay"), QStringLiteral("Delay from ACK=WAIT to the final answer of a calibration point (older firmware: before its one ACK=OK); default 500."), QStringLiteral("ms")},
        {QStringLiteral("no-factory-tables"), QStringLiteral("The unit holds no factory calibration tables: saving or restoring them (T,12 to T,14) answers ACK=ERR.")},
        {QStringLiteral("hold-back"), QStringLiteral("TCP: hold small packets back as an embedded stack with Nagle's algorithm does, the PC's delayed acknowledgement coming <ms> after a segment (0: only with its next request). Default: every reply at once."), QStringLiteral("ms")},
        {QStringLiteral("pace-baud"), QStringLiteral("Pace every byte in and out as a serial line at <n> baud does (ten bit times each). Default: at once."), QStringLiteral("n")},
        {QStringLiteral("password"), QStringLiteral("The upload password the P record holds (\"P,1234,\"); default: the records' own (0, none)."), QStringLiteral("digits")},
        {QStringLiteral("firmware-date"), QStringLiteral("The firmware date the N record reports, \"MM/DD/YYYY HH:MM\"."), QStringLiteral("date")},
        {QStringLiteral("key-format"), QStringLiteral("An older-generation unit speaks the key framing (see above).")},
        {QStringLiteral("boot-loader"), QStringLiteral("The unit holds no valid firmware: only its boot loader runs (see above).")},
        {QStringLiteral("loader-family"), QStringLiteral("The flash family the boot loader's banner states; default 3."), QStringLiteral("n")},
        {QStringLiteral("loader-halbrick"), QStringLiteral("The loader's banner begins \"LOADER=Halbrick,\" instead of \"BOOTLOADER,\".")},
        {QStringLiteral("loader-wants-date"), QStringLiteral("The loader's banner asks for the date and time (\"22555555-555555\").")},
        {QStringLiteral("loader-end"), QStringLiteral("How a download ends: reboot (default), system-reboot or loader-upgrade."), QStringLiteral("mark")},
        {QStringLiteral("loader-new-firmware"), QStringLiteral("The firmware number after a download's restart; default: unchanged."), QStringLiteral("n")},
        {QStringLiteral("loader-fault"), QStringLiteral("A loader fault: <kind>[@n] (see above)."), QStringLiteral("fault")},
        {QStringLiteral("loader-echo"), QStringLiteral("The loader echoes every line before it answers.")},
        {QStringLiteral("loader-reboot-drops-line"),
         QStringLiteral("The unit restarts with the last byte of its \"REBOOT\" line; a TCP connection ends there.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the live values' drift; default 1."), QStringLiteral("n")},
        {QStringLiteral("frozen"), QStringLiteral("Live values stay still (the control connection sets them).")},
        {QStringLiteral("pv-history"), QStringLiteral("The P&V history from <file>, one record a line."), QStringLiteral("file")},
        {QStringLiteral("pv-count"), QStringLiteral("A generated P&V history of <n> records."), QStringLiteral("n")},
        {QStringLiteral("pv-seed"), QStringLiteral("Seed of the generated P&V history; default 1."), QStringLiteral("n")},
        {QStringLiteral("pv-line-ms"), QStringLiteral("Pause between the record lines of a download; default 3."), QStringLiteral("ms")},
        {QStringLiteral("pv-baud"), QStringLiteral("Record lines of a download take their time at <n> baud."), QStringLiteral("n")},
        {QStringLiteral("relay-lease"), QStringLiteral("Seconds a relay test lasts without a relay command or keep-alive; default 180."), QStringLiteral("n")},
        {QStringLiteral("verbose"), QStringLiteral("Print every frame in and out.")},
    });
    // Handles --help itself and exits on unknown options or missing values, so the code below only
    // sees options the parser accepted.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Every check below only clears this flag. All messages therefore print before the single
    // return of 2.
    bool ok = true;
    SimOptions options;
    // Firmware is read first because the model and revision defaults depend on its line. If
    // simGen1Kind classifies the firmware as JVW (the help text names 10201) and there is no
    // --model or --revision, the model becomes 9 and the revision 3. With the default 20202 they
    // are 4 and 2.
    options.identity.firmware = intValue(parser, QStringLiteral("firmware"), 20202, &ok);
    // A JVW-line unit is a QY of revision 3 unless told otherwise.
    const bool jvw = simGen1Kind(options.identity.firmware) == SimGen1Kind::JVW;
    // An explicit --model overrides the line's default and still has to pass the 3 to 9 range
    // check further down.
    options.identity.model = intValue(parser, QStringLiteral("model"), jvw ? 9 : 4, &ok);
    options.identity.aux = parser.isSet(QStringLiteral("aux"));
    // Same JVW choice as for the model: revision 3 for that line, 2 otherwise, unless --revision
    // is given.
    options.identity.revision = intValue(parser, QStringLiteral("revision"), jvw ? 3 : 2, &ok);
    // Without --id the identity keeps its own unitId default. A given ID is stored as typed, with
    // no length check here.
    if (parser.isSet(QStringLiteral("id")))
        options.identity.unitId = parser.value(QStringLiteral("id"));
    options.identity.echo = parser.isSet(QStringLiteral("echo"));
    // With this flag the unit runs only its boot loader; the startup line later says so from the
    // identity read back from the unit.
    options.identity.bootLoader = parser.isSet(QStringLiteral("boot-loader"));
    options.identity.keyFormat = parser.isSet(QStringLiteral("key-format"));
    // value() yields an empty string when the option is absent, so both fields are always
    // assigned; simApplyOptions decides what an empty value means.
    options.firmwareDate = parser.value(QStringLiteral("firmware-date"));
    options.password = parser.value(QStringLiteral("password"));
    // Without --checksum the identity's checksum field is left as it is; the form actually used is
    // reported after the options are applied, through binaryChecksum().
    if (parser.isSet(QStringLiteral("checksum"))) {
        const QString form = parser.value(QStringLiteral("checksum"));
        // The comparison is exact and case-sensitive, so "Decimal" or "BINARY" falls through to
        // the error.
        if (form == QLatin1String("decimal"))
            options.identity.checksum = SimIdentity::Checksum::Decimal;
        else if (form == QLatin1String("binary"))
            options.identity.checksum = SimIdentity::Checksum::Binary;
        else {
            // A bad form only records the error; parsing continues so that other bad options are
            // reported in the same run.
            err << "unitsim: --checksum is \"decimal\" or \"binary\"\n";
            ok = false;
        }
    }
    // Fallback 3, the banner family when --loader-family is absent.
    options.loader.family = intValue(parser, QStringLiteral("loader-family"), 3, &ok);
    options.loader.halbrickBanner = parser.isSet(QStringLiteral("loader-halbrick"));
    options.loader.wantsDate = parser.isSet(QStringLiteral("loader-wants-date"));
    // The fallback 0 is stored as given; simApplyOptions and the loader decide what a 0 firmware
    // number means after a download.
    options.loader.newFirmware = intValue(parser, QStringLiteral("loader-new-firmware"), 0, &ok);
    options.loader.echo = parser.isSet(QStringLiteral("loader-echo"));
    // Flags are read with isSet only, so they need no range checks.
    options.loader.rebootDropsLine = parser.isSet(QStringLiteral("loader-reboot-drops-line"));
    // The loader end is parsed only when --loader-end is given, so options.loader.end keeps its
    // default otherwise. A name the parser does not accept clears ok.
    if (parser.isSet(QStringLiteral("loader-end"))
        && !simParseLoaderEnd(parser.value(QStringLiteral("loader-end")), &options.loader.end)) {
        err << "unitsim: --loader-end is reboot, system-reboot or loader-upgrade\n";
        ok = false;
    }
    // Same pattern for the fault. The error lists the kinds from simLoaderFaultNames(), the same
    // source as the help text's %2.
    if (parser.isSet(QStringLiteral("loader-fault"))
        && !simParseLoaderFault(parser.value(QStringLiteral("loader-fault")), &options.loader.fault)) {
        err << "unitsim: --loader-fault is <kind>[@n] with a kind of " << simLoaderFaultNames() << "\n";
        ok = false;
    }
    options.fixturePath = parser.value(QStringLiteral("fixture"));
    // -1 marks "not requested", which is kept distinct from 0, a request for a free port. Later
    // tcpPort >= 0 decides whether the listening line is printed.
    options.tcpPort = intValue(parser, QStringLiteral("tcp"), -1, &ok);
    options.ptyPath = parser.value(QStringLiteral("pty"));
    // Same -1 convention for the control port; 0 here also asks for a free port.
    options.controlPort = intValue(parser, QStringLiteral("control"), -1, &ok);
    // 0 when --baud is absent; any limit on line speed is applied by the unit, not here.
    options.baud = intValue(parser, QStringLiteral("baud"), 0, &ok);
    options.rebootMs = intValue(parser, QStringLiteral("reboot-ms"), 3000, &ok);
    // Fallback 500 ms, matching the default quoted in the --cal-delay help.
    options.calibrationDelayMs = intValue(parser, QStringLiteral("cal-delay"), 500, &ok);
    // Inverted flag: factory tables are present unless --no-factory-tables is given.
    options.factoryTables = !parser.isSet(QStringLiteral("no-factory-tables"));
    // -1 leaves hold-back off. An explicit value is checked further down, once the other values
    // are read.
    options.holdBackMs = intValue(parser, QStringLiteral("hold-back"), -1, &ok);
    // Read as an int and checked before the cast, because a negative seed would wrap as quint32:
    // -1 would become 4294967295.
    const int seed = intValue(parser, QStringLiteral("seed"), 1, &ok);
    if (seed < 0) {
        err << "unitsim: --seed is a number from 0\n";
        ok = false;
    }
    // Assigned even when the check failed; the value is never used in that case, because main
    // returns 2.
    options.live.seed = quint32(seed);
    options.live.frozen = parser.isSet(QStringLiteral("frozen"));
    // Lease in seconds, converted to milliseconds below: the default 180 gives 180000 ms.
    const int lease = intValue(parser, QStringLiteral("relay-lease"), 180, &ok);
    // A lower bound of 1 keeps the lease from being zero or negative.
    if (lease < 1) {
        err << "unitsim: --relay-lease is a number of seconds from 1\n";
        ok = false;
    }
    options.live.relayTestLeaseMs = lease * 1000;
    // Only an explicit negative is an error. The -1 fallback passes because isSet is false. 0 is
    // accepted; per the help, held replies then wait only for the PC's next request.
    if (parser.isSet(QStringLiteral("hold-back")) && options.holdBackMs < 0) {
        err << "unitsim: --hold-back needs milliseconds from 0\n";
        ok = false;
    }
    options.pvHistoryPath = parser.value(QStringLiteral("pv-history"));
    options.pvCount = intValue(parser, QStringLiteral("pv-count"), 0, &ok);
    // Unlike --seed, a negative --pv-seed is clamped rather than rejected: "--pv-seed -5" gives
    // seed 0. A non-numeric value still clears ok inside intValue.
    options.pvSeed = quint32(qMax(0, intValue(parser, QStringLiteral("pv-seed"), 1, &ok)));
    options.pvLineMs = intValue(parser, QStringLiteral("pv-line-ms"), 3, &ok);
    options.pvBaud = intValue(parser, QStringLiteral("pv-baud"), 0, &ok);
    // One combined check and message for the three P&V values; 0 is allowed for each.
    if (options.pvCount < 0 || options.pvLineMs < 0 || options.pvBaud < 0) {
        err << "unitsim: --pv-count, --pv-line-ms and --pv-baud are numbers from 0\n";
        ok = false;
    }
    // 0 when absent means bytes are not paced. At 9600 baud, a 20-byte reply spreads over 20 x 10
    // / 9600, about 21 ms, as the help text describes.
    options.paceBaud = intValue(parser, QStringLiteral("pace-baud"), 0, &ok);
    // A given --pace-baud must be at least 1, so "--pace-baud 0" is an error even though it equals
    // the fallback.
    if (parser.isSet(QStringLiteral("pace-baud")) && options.paceBaud < 1) {
        err << "unitsim: --pace-baud needs a baud rate from 1\n";
        ok = false;
    }
    // Checked after the JVW default is chosen, so both fallbacks, 4 and 9, lie inside 3 to 9.
    if (options.identity.model < 3 || options.identity.model > 9) {
        err << "unitsim: --model is a model type from 3 to 9\n";
        ok = false;
    }
    // Upper bound only; the -1 of an absent port passes this check.
    if (options.tcpPort > 65535 || options.controlPort > 65535) {
        err << "unitsim: port numbers go up to 65535\n";
        ok = false;
    }
    // At least one transport is needed; --tcp and --pty may both be given.
    if (options.tcpPort < 0 && options.ptyPath.isEmpty()) {
        err << "unitsim: give --tcp <port> or --pty <path> (see --help)\n";
        ok = false;
    }
    // The single exit for all argument errors, reached after every message has been printed.
    if (!ok)
        return 2;

    // Declared before the server, so as a local it is destroyed after the server, which is
    // constructed on it.
    SimUnit unit;
    QString error;
    // Applies identity, fixture, password, live, loader and P&V settings to the unit. Its error
    // text is printed with the program prefix, and exit code 1 keeps this failure apart from
    // argument errors.
    if (!simApplyOptions(unit, options, &error)) {
        err << "unitsim: " << error << "\n";
        return 1;
    }
    // The observer is installed before the server starts, so frames from the very first connection
    // are printed too.
    if (parser.isSet(QStringLiteral("verbose"))) {
        unit.setLogObserver([](const SimLogEntry& entry) {
            // Each entry gets its own stream, and Qt::endl flushes it, so a frame shows up at once
            // rather than when a buffer fills.
            QTextStream(stdout) << entry.text() << Qt::endl;
        });
    }
    // The server works on the unit just configured; start receives the same options for its ports,
    // pseudo-terminal path and line settings.
    SimServer server(unit);
    // If the server cannot start, the error is printed and the process exits with 1 before any
    // signal handling or output.
    if (!server.start(options, &error)) {
        err << "unitsim: " << error << "\n";
        return 1;
    }

#ifdef Q_OS_UNIX
    // Leave through the event loop on a signal, so the pseudo-terminal's link is removed.
    if (::pipe(g_signalPipe) == 0) {
        // Watches the read end; any byte written by onSignal makes it fire. Its parent is the
        // application, so it is deleted with it.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        // quit() makes exec() return, so server.stop() after the loop still runs; the default
        // action of these signals would end the process without it.
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Value-initialised, so sa_flags is 0 and no field is left undefined.
        struct sigaction action {};
        // If pipe() failed, this block is skipped and SIGINT, SIGTERM and SIGHUP keep their
        // default action, ending the process without server.stop().
        action.sa_handler = onSignal;
        // An empty mask blocks no extra signals while the handler runs.
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
    }
#endif

    // Read back from the unit after the options were applied, so the output shows resolved values,
    // such as the default unit ID when --id is absent.
    const SimIdentity id = unit.identity();
    if (id.bootLoader)
        out << "boot loader only (no firmware), ";
    // binaryChecksum() reports the form the unit actually uses, whether --checksum forced it or
    // the firmware chose it.
    out << "unit " << id.unitId << ", model " << id.model << (id.aux ? " with the auxiliary module" : "")
        << ", firmware " << id.firmware << " revision " << id.revision << ", "
        << (id.binaryChecksum() ? "binary" : "decimal") << " checksums\n";
    if (options.tcpPort >= 0)
        out << "listening on 127.0.0.1:" << server.tcpPort() << "\n";
    // Both the slave device name and the path of the link to it are printed.
    if (!options.ptyPath.isEmpty())
        out << "pseudo-terminal " << server.ptySlaveName() << " linked at " << server.ptyLinkPath() << "\n";
    if (options.paceBaud > 0)
        out << "bytes paced at " << options.paceBaud << " baud\n";
    // As for TCP, the bound control port is printed, which matters when 0 asked for a free one.
    if (options.controlPort >= 0)
        out << "control on 127.0.0.1:" << server.controlPort() << "\n";
    // QTextStream buffers its output. Flushing before the event loop blocks lets a process reading
    // stdout through a pipe get the ports now rather than at exit.
    out.flush();

    // Runs until quit() is called, for instance through the signal pipe above; quit() makes exec()
    // return 0.
    const int result = app.exec();
    // Stopped after the loop and before the server and unit go out of scope.
    server.stop();
    return result;
}
