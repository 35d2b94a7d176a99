// Values no editor window accepts, from the simulated unit and from a file, in both editions:
// the retrieve and File > Open name each of them in one message and keep them in the
// document; a Send sends nothing, not even the identity query, while the document holds one
// or a record string that cannot be written whole, and says which; once mended, it is sent.
#include "common/controls/msgbox/MyMsgBox.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <optional>

using namespace sdi;

namespace field_range_e2e {

const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');
const QString kOutOfRange = QStringLiteral("Record C field 4, ALARM  1 setpoint: 9999.9 ") + kDeg
    + QStringLiteral(" (allowed -40.0 ") + kDeg + QStringLiteral(" to 200.0 ") + kDeg
    + QStringLiteral(")\r\nRecord E field 5, RETRANSMIT  1 Full Scale: 1000 uA (allowed 4001 uA to 24000 uA)"
                     "\r\nRecord J field 3, Seasonal Setback start month: 13 (allowed 1 to 12)");
const QString kKept = QStringLiteral(
    "\r\n\r\nThey are kept so that they can be seen and corrected; the configuration cannot be sent until they are.");

// A record string with one field replaced (field 1 is the one after the letter).
QString withField(const QString& record, int field, const QString& value)
{
    QStringList parts = record.split(QLatin1Char(','));
    parts[field] = value;
    return parts.join(QLatin1Char(','));
}

class FieldRangeTest : public SdiTest, public testing::WithParamInterface<bool>
{
protected:
    FieldRangeTest()
    {
        if (older()) {
            edition = ConfiguratorEdition::edition201();
            olderProgram.emplace(QStringLiteral("KRVCFG0201"));
        }
    }

    bool older() const { return GetParam(); }

    // A window that has read, at start-up, a unit whose alarm 1 setpoint is 99999, whose
    // retransmit 1 full scale (1000 uA) lies below its zero scale (4000 uA) and whose setback
    // starts in month 13.
    frmSDI& connectedToBadValues()
    {
        SimIdentity identity;
        if (older()) {
            identity.firmware = 20201;
            identity.revision = 5;
        }
        startSim(identity);
        SimUnit& unit = sim.unit();
        const QMap<QChar, QString> records = unit.records();
        EXPECT_TRUE(unit.setRecord(withField(records.value(QLatin1Char('C')), 4, QStringLiteral("99999"))));
        EXPECT_TRUE(unit.setRecord(withField(withField(records.value(QLatin1Char('E')), 4, QStringLiteral("4000")), 5,
                                             QStringLiteral("1000"))));
        EXPECT_TRUE(unit.setRecord(withField(records.value(QLatin1Char('J')), 3, QStringLiteral("13"))));
        frmSDI& w = makeWindow();
        const QString settings = older()
            ? tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP"), 20201, 5, false,
                          QStringLiteral("1.0"))
            : tcpSettings(sim.tcpPort());
        EXPECT_TRUE(w.Form_Load(settings));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::setHandler(yesToEverything);
        return w;
    }

    void trigger(frmSDI& w, QAction* action)
    {
        action->trigger();
        ASSERT_TRUE(waitIdle(w));
    }

    std::optional<ProgramUnderTest> olderProgram;
};

TEST_P(FieldRangeTest, RetrieveAndOpenNameTheValuesAndSendWaitsUntilTheyAreMended)
{
    frmSDI& w = connectedToBadValues();
    CfgRecord& cfg = w.context().globalCfg;

    // The retrieve: one message, the document keeps what the unit holds.
    trigger(w, w.mnuComm[0]);
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The connected unit holds values outside what their windows "
                                                        "accept:\r\n") + kOutOfRange + kKept});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Exclamation);
    EXPECT_EQ(cfg.alarms[0].Setpoint, 99999);
    EXPECT_EQ(cfg.rtx[0].Full_uA, 1000);
    EXPECT_EQ(cfg.setbackStartMonth, 13);

    // Saved and opened again: the file names them the same way.
    const QString path = dir.filePath(QStringLiteral("bad.txt"));
    dialogPaths = QStringList{path, path};
    ASSERT_TRUE(w.fileSave(true));
    cfg.alarms[0].Setpoint = 700;
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(w.fileOpen());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The configuration file holds values outside what their "
                                                        "windows accept:\r\n") + kOutOfRange + kKept});
    EXPECT_EQ(w.context().globalCfg.alarms[0].Setpoint, 99999);

    // A Send asks the unit nothing and says which values stop it.
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("No configuration data was sent: these values lie outside what their windows "
                                         "accept.\r\n")
                          + kOutOfRange + QStringLiteral("\r\n\r\nCorrect them and send again.")});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);

    // Mended, the same document goes out whole.
    CfgRecord& mended = w.context().globalCfg;
    mended.alarms[0].Setpoint = 2000;
    mended.rtx[0].Full_uA = 4001;
    mended.setbackStartMonth = 12;
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
    const QMap<QChar, QString> written = sim.unit().records();
    EXPECT_EQ(written.value(QLatin1Char('C')).split(QLatin1Char(',')).value(4), QStringLiteral("2000"));
    EXPECT_EQ(written.value(QLatin1Char('E')).split(QLatin1Char(',')).value(5), QStringLiteral("4001"));
    EXPECT_EQ(written.value(QLatin1Char('J')).split(QLatin1Char(',')).value(3), QStringLiteral("12"));
}

TEST_P(FieldRangeTest, ARecordThatCannotBeWrittenWholeSendsNothingAndNamesItsField)
{
    frmSDI& w = connectedToBadValues();
    CfgRecord& cfg = w.context().globalCfg;
    cfg.alarms[0].Setpoint = 700;
    cfg.rtx[0].Full_uA = 20000;
    cfg.setbackStartMonth = 1;
    const QMap<QChar, QString> before = sim.unit().records();
    cfg.notes = QStringLiteral("Yard 5 ") + QChar(0x20AC);

    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("No configuration data was sent: the configuration cannot be "
                                                        "written whole.\r\nRecord U field 1 (notes): the character "
                                                        "U+20AC cannot be sent to the unit.")});
    EXPECT_EQ(sim.unit().records(), before);
}

INSTANTIATE_TEST_SUITE_P(Editions, FieldRangeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Edition201" : "Edition202");
                         });

} // namespace field_range_e2e
