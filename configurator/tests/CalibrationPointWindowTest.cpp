// The table calibration window: on its own over a record (points, methods, channel boxes,
// profiles), and end to end from the configurator's menu through the login to the tables
// the simulated unit keeps.
#include "common/calibration/CalibrationPoint.h"
#include "common/calibration/CalibrationProfile.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/SystemSound.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ScopedEnv.h"
#include "configurator/clsTableCal.h"
#include "configurator/frmCalib.h"
#include "configurator/tests/CalibrationTestSupport.h"
#include "configurator/tests/SdiTestSupport.h"
#include "unitsim/SimCalibrationTables.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace sdi;

namespace {

// Passed with the login answers to openTableCalibration, so every end-to-end window opens only
// after the login has been answered.
const QString kMaster = QStringLiteral("5190467");
// The status the window shows while the unit is still working on a point. While
// waitStatusShownOnly holds, it is only displayed and the run does not move on. Once that flag is
// false, it is judged like any other reply and Apply comes back.
const QString kWaitStatus = QStringLiteral("  Calibration data received. Please wait for command execution...");

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a missing file never equals any
    // expected non-empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion here leaves only this helper; the calling test carries on. Opening
    // write-only truncates, so a shorter profile fully replaces a longer one at the same path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A KP/NVB unit's record: three RTD inputs of 12 points, their tables present.
CfgRecord rtdUnit(int firmware = 20202)
{
    CfgRecord r;
    // The default, 20202, offers every method; OlderFirmwareOffersOnlyManual passes 20200 to see
    // only Manual.
    r.firmwareCode = qint16(firmware);
    r.modelType = 8;
    r.rtdCount = 3;
    // Twelve points per input is what PointsRunToFinishedAndBack walks: eleven clicks on Next go
    // from point 1 to point 12, and one more reaches the finished position.
    for (int i = 0; i < 3; ++i) {
        r.rtdInputs[i].calPoints = 12;
        r.rtdTables[i].present = 1;
    }
    return r;
}

// The point label carries both the point number and the resistor to set, so it shows where a run
// stands.
QString pointText(const frmCalib& c) { return c.lblPoint->text(); }

// The window on its own, as the RTD wrapper opens it.
class CalibrationWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Message boxes are scripted so the window's messages are recorded for boxMessages and
        // lastBox instead of holding the test.
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        // Every sound alias the window plays is collected; a failed reply is expected to add
        // "SystemHand" and a success nothing.
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    }
    void TearDown() override
    {
        // The window is destroyed before the recorder and the script are cleared, so anything it
        // does as it goes still meets them.
        frm.reset();
        setSystemSoundRecorder({});
        MsgBoxScript::reset();
    }

    frmCalib& open(bool factory = false, bool pyrx = false)
    {
        // The window gets the fixture's record by address, so changes a test makes to record after
        // opening are seen on the next click. Replacing frm destroys any earlier window, which
        // lets one test open a second one.
        frm = std::make_unique<frmCalib>(CalibrationWindowContext{&record, factory, QStringLiteral("Test")});
        frm->isPYRX = pyrx;
        // Set before initializeControls. The title the tests expect is this text followed by
        // "Table Calibration", for example "RTD Table Calibration".
        frm->txtType = pyrx ? QStringLiteral("PYRX Aux ") : QStringLiteral("RTD ");
        // Stands in for the file dialog. It logs each request as the name plus " open" or " save",
        // and hands out the queued paths in order. It gives an empty string once the queue is
        // empty.
        frm->profileDialog = [this](const QString& name, bool forOpen) {
            dialogNames << name + (forOpen ? QStringLiteral(" open") : QStringLiteral(" save"));
            return dialogPaths.isEmpty() ? QString() : dialogPaths.takeFirst();
        };
        // No unit is attached here. Each command text the window would send lands in sent, and the
        // tests play the unit's replies by calling statusReceived themselves.
        QObject::connect(frm.get(), &frmCalib::EvSend, [this](const QString& text) { sent << text; });
        frm->initializeControls();
        // Shown so that isVisible checks report the widgets' real state; an unshown window reports
        // every child as hidden.
        frm->show();
        return *frm;
    }

    // Manual on box i (0-based).
    void manualOn(frmCalib& c, int i)
    {
        // The method comes first: channel boxes are enabled only after a method is chosen, and the
        // assertion stops the test if box i is not offered.
        c.optMethod[0]->click();
        ASSERT_TRUE(c.cbChannel[i]->isEnabled());
        c.cbChannel[i]->click();
    }

    CfgRecord record = rtdUnit();
    std::unique_ptr<frmCalib> frm;
    QStringList sent;
    QStringList sounds;
    QStringList dialogPaths;
    QStringList dialogNames;
    // Holds profile files for the profile tests and is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(CalibrationWindow, PointsRunToFinishedAndBack)
{
    frmCalib& c = open();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("RTD Table Calibration"));
    EXPECT_EQ(c.txtInst->toPlainText(), QStringLiteral("Choose calibration method to be used..."));
    EXPECT_FALSE(c.optMethod[3]->isVisible());
    manualOn(c, 0);
    EXPECT_EQ(pointText(c), QStringLiteral("Point 1: Set resistor to 64.3"));
    // The entry holds tenths of a degree: -900 is -90.0 ºC, the first proposal for a 12-point RTD
    // input.
    EXPECT_EQ(c.vcPoint->Value(), -900);
    EXPECT_FALSE(c.butBack->isEnabled());
    // Eleven clicks, from point 1 to point 12.
    for (int k = 2; k <= 12; ++k)
        c.butNext->click();
    EXPECT_EQ(pointText(c), QStringLiteral("Point 12: Set resistor to 194.1"));
    EXPECT_TRUE(c.butSend->isEnabled());
    // Next on the last point goes to the finished position, where nothing can be sent; Back
    // returns to point 12 with Apply and the entry restored.
    c.butNext->click();
    EXPECT_EQ(pointText(c), QStringLiteral("Calibration finished"));
    EXPECT_FALSE(c.butSend->isEnabled());
    EXPECT_FALSE(c.butNext->isEnabled());
    EXPECT_FALSE(c.vcPoint->isVisible());
    c.butBack->click();
    EXPECT_EQ(pointText(c), QStringLiteral("Point 12: Set resistor to 194.1"));
    EXPECT_TRUE(c.butSend->isEnabled());
    EXPECT_TRUE(c.vcPoint->isVisible());

    // Boxes of another point count are not offered with box 1 checked.
    record.rtdInputs[1].calPoints = 8;
    // Box 1 is unchecked first. With box 2 (8 points) checked, boxes 1 and 3 (12 points) are
    // disabled, because one run cannot mix point counts.
    c.cbChannel[0]->click();
    EXPECT_TRUE(c.cbChannel[1]->isEnabled());
    c.cbChannel[1]->click();
    EXPECT_FALSE(c.cbChannel[0]->isEnabled());
    EXPECT_FALSE(c.cbChannel[2]->isEnabled());
    EXPECT_EQ(c.nrCalPts, 8);
    c.butNext->click();
    // Point 2 of an 8-point input proposes -41.4 ºC, held as -414.
    EXPECT_EQ(c.vcPoint->Value(), -414);
    c.butSend->click();
    // The command is Z, the 0-based box (1 for RTD 2), the point number (2) and the value in
    // tenths. The status names the input from 1, so it reads "RTD 2".
    EXPECT_EQ(sent, QStringList{"Z,1,2,-414,"});
    EXPECT_EQ(c.txtStatus->toPlainText(), QStringLiteral("  Sending RTD 2 calibration data..."));
    // Every button stays disabled until a reply comes in through statusReceived.
    for (QPushButton* b : {c.butSend, c.butBack, c.butNext, c.butDone})
        EXPECT_FALSE(b->isEnabled());
}

// A point value typed and sent by a click on Apply, without Enter or Tab: the click sends
// what was typed, or nothing when the entry refuses it.
TEST_F(CalibrationWindow, TypedPointIsSentByAClickOrNotAtAll)
{
    frmCalib& c = open();
    manualOn(c, 0);
    c.activateWindow();
    // Focus and typing need an active window; without it, keyClicks and hasFocus would not act as
    // they do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c, kGenerousMs));
    QLineEdit* box = c.vcPoint->Txt_Ctr();
    // "abc" is no number and "900" lies outside the point's range. Each gets exactly one message,
    // nothing is sent, the value stays -900 and focus goes back to the entry.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("900")}) {
        MsgBoxScript::clearRecords();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // A real mouse click goes through Qt's event path, focus change included, unlike
        // QAbstractButton::click.
        QTest::mouseClick(c.butSend, Qt::LeftButton);
        EXPECT_TRUE(sent.isEmpty()) << qPrintable(typed);
        EXPECT_EQ(boxMessages().size(), 1) << qPrintable(typed);
        EXPECT_EQ(c.vcPoint->Value(), -900);
        EXPECT_TRUE(box->hasFocus());
    }
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-50"));
    QTest::mouseClick(c.butSend, Qt::LeftButton);
    // "-50" typed in degrees is sent as -500 tenths, for box 1 (index 0) at point 1.
    EXPECT_EQ(sent, QStringList{"Z,0,1,-500,"});
}

TEST_F(CalibrationWindow, OlderFirmwareOffersOnlyManual)
{
    record = rtdUnit(20200);
    // A factory window on the older firmware: Manual is already checked and box 1 enabled, with no
    // click on a method.
    frmCalib& c = open(true);
    EXPECT_TRUE(c.optMethod[0]->isChecked());
    EXPECT_TRUE(c.optMethod[0]->isEnabled());
    for (int m = 1; m < 4; ++m)
        EXPECT_FALSE(c.optMethod[m]->isEnabled()) << m;
    EXPECT_EQ(c.method(), CalibrationMethod::Manual);
    EXPECT_TRUE(c.cbChannel[0]->isEnabled());
}

TEST_F(CalibrationWindow, FromFileOffersOnlyThePresentTables)
{
    record.rtdTables[0].present = 0;
    record.rtdTables[2].present = 0;
    frmCalib& c = open();
    // From-file offers only the boxes whose table is present in the record. Apply stays disabled
    // until one of them is checked.
    c.optMethod[1]->click();
    EXPECT_FALSE(c.cbChannel[0]->isEnabled());
    EXPECT_TRUE(c.cbChannel[1]->isEnabled());
    EXPECT_FALSE(c.cbChannel[2]->isEnabled());
    EXPECT_FALSE(c.butSend->isEnabled());
    c.cbChannel[1]->click();
    EXPECT_TRUE(c.butSend->isEnabled());
    EXPECT_TRUE(c.txtInst->toPlainText().endsWith(QStringLiteral("Click the <Apply> button to send command.")));

    // No present table at all: the method is not offered.
    record.rtdTables[1].present = 0;
    // record is read again by the new window; with no present table left, the method itself is
    // disabled.
    frmCalib& again = open();
    EXPECT_FALSE(again.optMethod[1]->isEnabled());
}

TEST_F(CalibrationWindow, ChannelsWhosePointsDoNotFitAreRefusedWithAMessage)
{
    record.rtdInputs[1].calPoints = 0;
    // 0 points and 15 points are both refused. Each refused box gets its own line in the
    // instructions, naming the input from 1 with its point count.
    record.rtdInputs[2].calPoints = 15;
    frmCalib& c = open();
    c.optMethod[0]->click();
    EXPECT_TRUE(c.cbChannel[0]->isEnabled());
    EXPECT_FALSE(c.cbChannel[1]->isEnabled());
    EXPECT_FALSE(c.cbChannel[2]->isEnabled());
    const QString inst = c.txtInst->toPlainText();
    EXPECT_TRUE(inst.contains(rtdPointCountRefusal(2, 0))) << qPrintable(inst);
    EXPECT_TRUE(inst.contains(rtdPointCountRefusal(3, 15))) << qPrintable(inst);

    // One point: -90 ºC, and the finished position after it.
    record.rtdInputs[0].calPoints = 1;
    // One point is enough for a run: it proposes -90.0 ºC and Next then reaches the finished
    // position.
    frmCalib& one = open();
    manualOn(one, 0);
    EXPECT_EQ(one.vcPoint->Value(), -900);
    one.butNext->click();
    EXPECT_EQ(pointText(one), QStringLiteral("Calibration finished"));
}

TEST_F(CalibrationWindow, SeveralChannelsOneCommandPerReply)
{
    frmCalib& c = open(true);
    // Method 3 (Save Factory Calibration) is visible only in a window opened with factory set.
    EXPECT_TRUE(c.optMethod[3]->isVisible());
    manualOn(c, 0);
    c.cbChannel[2]->click();
    c.butSend->click();
    EXPECT_EQ(sent, QStringList{"Z,0,1,-900,"});
    // A waiting status is displayed but does not move the run to the next box.
    c.statusReceived(kWaitStatus);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(c.txtStatus->toPlainText(), kWaitStatus);
    // The OK for box 1 sends the same point for box 3 (index 2), and the status names RTD 3.
    c.statusReceived(QStringLiteral("  OK"));
    EXPECT_EQ(sent, (QStringList{"Z,0,1,-900,", "Z,2,1,-900,"}));
    EXPECT_EQ(c.txtStatus->toPlainText(), QStringLiteral("  Sending RTD 3 calibration data..."));
    EXPECT_FALSE(c.butDone->isEnabled());
    // The OK for the last box ends the run: nothing more is sent, Exit comes back and the boxes
    // stay checked. newCal records that the unit took data, and no sound is played on success.
    c.statusReceived(QStringLiteral("  OK"));
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(c.butDone->isEnabled());
    EXPECT_TRUE(c.cbChannel[0]->isChecked() && c.cbChannel[2]->isChecked());
    EXPECT_TRUE(c.newCal);
    EXPECT_TRUE(sounds.isEmpty());

    // The point stays where it was: Apply comes back with Next. A failure stops the run there.
    EXPECT_FALSE(c.butSend->isEnabled());
    // After the run the window stays on point 1; Apply returns only when Next moves to another
    // point.
    EXPECT_EQ(c.calPt, 1);
    c.butNext->click();
    c.butSend->click();
    EXPECT_EQ(sent.last(), QStringLiteral("Z,0,2,-400,"));
    // ERR on box 1 at point 2 (-40.0 ºC) stops the run before box 3: three commands in all. Apply
    // comes back and "SystemHand" is played.
    c.statusReceived(QStringLiteral("  ERR"));
    EXPECT_EQ(sent.size(), 3);
    EXPECT_TRUE(c.butSend->isEnabled());
    EXPECT_EQ(sounds, QStringList{"SystemHand"});

    // Save Factory Calibration: one command for the whole kind; the boxes are cleared after it.
    c.optMethod[3]->click();
    c.butSend->click();
    // T,12 goes once for the whole kind, whatever boxes are checked, with 0 in both numeric
    // fields.
    EXPECT_EQ(sent.last(), QStringLiteral("T,12,0,0,"));
    c.statusReceived(QStringLiteral("  OK"));
    EXPECT_EQ(sent.size(), 4);

    // Restore on boxes 1 and 2: the boxes are cleared after the run.
    c.optMethod[2]->click();
    c.cbChannel[0]->click();
    c.cbChannel[1]->click();
    c.butSend->click();
    c.statusReceived(QStringLiteral("  OK"));
    c.statusReceived(QStringLiteral("  OK"));
    // Restore numbers the boxes from 1 (T,13,1 for box 1), unlike Z, which sends box 1 as 0. One
    // command goes per box, each after the previous OK.
    EXPECT_EQ(sent.mid(4), (QStringList{"T,13,1,0,", "T,13,2,0,"}));
    EXPECT_FALSE(c.cbChannel[0]->isChecked() || c.cbChannel[1]->isChecked());

    // The older edition judges a waiting status like any other.
    c.waitStatusShownOnly = false;
    c.cbChannel[0]->click();
    c.butSend->click();
    // With the flag false the waiting status counts as a final reply that is not OK, so Apply is
    // enabled again.
    c.statusReceived(kWaitStatus);
    EXPECT_TRUE(c.butSend->isEnabled());

    // Exit reports that the unit took something.
    QList<bool> done;
    // EvDone carries newCal; one emission with true is expected because the unit took data earlier
    // in this window.
    QObject::connect(&c, &frmCalib::EvDone, [&done](bool newData) { done << newData; });
    c.close();
    EXPECT_EQ(done, QList<bool>{true});
}

TEST_F(CalibrationWindow, ProfilesSaveAndLoadThePointValues)
{
    frmCalib& c = open();
    manualOn(c, 0);
    EXPECT_TRUE(c.mnuProfileMenu->isEnabled());
    c.butNext->click();
    c.butNext->click();
    const QString path = dir.filePath(QStringLiteral("points.cal"));
    dialogPaths << path;
    c.mnuProfile[1]->trigger();
    // " 13" heads the file, followed by 13 values in whole degrees, slot 0 first. Points 1 to 3,
    // the ones shown so far, carry -90, -40 and -10. Every slot not yet shown is written as
    // -10000.
    EXPECT_EQ(fileBytes(path), QByteArray(" 13\r\n-10000\r\n-90\r\n-40\r\n-10\r\n-10000\r\n-10000\r\n-10000\r\n"
                                          "-10000\r\n-10000\r\n-10000\r\n-10000\r\n-10000\r\n-10000\r\n"));
    EXPECT_TRUE(boxMessages().isEmpty());

    // Loaded back on another channel: the values come back, the rest stays unset.
    writeBytes(path, " 13\r\n-10000\r\n-85\r\n-40\r\n-12.5\r\n-10000\r\n-10000\r\n-10000\r\n"
                     "-10000\r\n-10000\r\n-10000\r\n-10000\r\n-10000\r\n-10000\r\n");
    // Box 1 is unchecked and box 2 checked; the loaded values then apply to box 2's run.
    c.cbChannel[0]->click();
    c.cbChannel[1]->click();
    dialogPaths << path;
    c.mnuProfile[0]->trigger();
    EXPECT_EQ(dialogNames.last(), path + QStringLiteral(" open"));
    // -85 from the file becomes -850 in the entry, and the resistor in the label follows it: 66.3
    // instead of 64.3.
    EXPECT_EQ(c.vcPoint->Value(), -850);
    EXPECT_EQ(pointText(c), QStringLiteral("Point 1: Set resistor to 66.3"));
    c.butNext->click();
    c.butNext->click();
    // -12.5 at point 3 keeps its decimal: -125 tenths.
    EXPECT_EQ(c.vcPoint->Value(), -125);
    EXPECT_EQ(c.method(), CalibrationMethod::Manual);

    // Three values: said so; the points beyond them stay unset.
    writeBytes(path, " 3\r\n 0\r\n-70\r\n-30\r\n");
    dialogPaths << path;
    c.mnuProfile[0]->trigger();
    // A header of 3 loads slots 0 to 2 (0, -70, -30) and reports the shortfall against the 13
    // expected. Slots 3 to 13 become unset.
    EXPECT_EQ(boxMessages().filter(QStringLiteral("holds 3 of the 13 point values")).size(), 1)
        << qPrintable(boxMessages().join("|"));
    EXPECT_EQ(c.pointValues()[2], -30.0f);
    for (int k = 3; k < 14; ++k)
        EXPECT_EQ(c.pointValues()[k], kProfileNoValue) << k;
    // The current point (3) is unset: the entry refuses it with its own message.
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("out of range"))) << qPrintable(lastBox().message);

    // A file that cannot be read changes nothing.
    const auto before = c.pointValues();
    // none.cal does not exist. The load reports "could not be read" and keeps every value.
    dialogPaths << dir.filePath(QStringLiteral("none.cal"));
    c.mnuProfile[0]->trigger();
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("could not be read"))) << qPrintable(lastBox().message);
    EXPECT_EQ(c.pointValues(), before);

    // Nor does one holding a value beyond a point's range, which would come in as infinity
    // and go out again as 0.
    writeBytes(path, " 3\r\n 0\r\n-70\r\n 1" + QByteArray(39, '0') + "\r\n");
    dialogPaths << path;
    c.mnuProfile[0]->trigger();
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("could not be read"))) << qPrintable(lastBox().message);
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("Line 4 holds \"1000000000000000000000000000000000000000\"")))
        << qPrintable(lastBox().message);
    EXPECT_EQ(c.pointValues(), before);

    // Nor does a line edited into anything but one plain number: 150 written 1.5e2 would
    // come in as 1.5 and have the resistor set to 100.6 ohm.
    c.butBack->click();
    const QString label = pointText(c);
    writeBytes(path, " 13\r\n-10000\r\n-90\r\n 1.5e2\r\n-10\r\n");
    dialogPaths << path;
    c.mnuProfile[0]->trigger();
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("Line 4 holds \"1.5e2\"")));
    EXPECT_TRUE(lastBox().message.contains(QStringLiteral("The point values were not changed.")));
    EXPECT_EQ(pointText(c), label);
    EXPECT_EQ(c.pointValues(), before);

    // A save that fails says so and leaves an earlier profile as it was.
    dialogPaths << dir.filePath(QStringLiteral("none/points.cal"));
    c.mnuProfile[1]->trigger();
    EXPECT_TRUE(lastBox().message.startsWith(QStringLiteral("There was an error while saving file "))) << qPrintable(lastBox().message);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString earlier = dir.filePath(QStringLiteral("locked/points.cal"));
    writeBytes(earlier, " 1\r\n 5\r\n");
    // Read and search only: files inside stay readable but none can be created or replaced.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Checked where permissions hold: not for the superuser.
    if (!QFile(dir.filePath(QStringLiteral("locked/probe"))).open(QIODevice::WriteOnly)) {
        const int boxes = int(MsgBoxScript::records().size());
        dialogPaths << earlier;
        c.mnuProfile[1]->trigger();
        EXPECT_EQ(int(MsgBoxScript::records().size()), boxes + 1);
        EXPECT_EQ(fileBytes(earlier), QByteArray(" 1\r\n 5\r\n"));
    }
    // Write permission is given back so the temporary folder can be removed at the end.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The method stays through every box and dialog.
    EXPECT_EQ(c.method(), CalibrationMethod::Manual);
    EXPECT_TRUE(c.cbChannel[1]->isChecked());
}

TEST_F(CalibrationWindow, OnlyAnotherWindowOfTheProgramCountsAsAnActivation)
{
    frmCalib& c = open();
    c.optMethod[0]->click();
    c.cbChannel[0]->click();
    QWindow* self = c.windowHandle();
    ASSERT_TRUE(self);

    QWindow other;
    QWindow box;
    box.setModality(Qt::ApplicationModal);
    QWindow dialog;
    dialog.setTransientParent(self);
    dialog.setFlags(Qt::Dialog);
    // Only an ordinary other window of this program counts. An application-modal box, a dialog
    // transient to this window, no window at all (focus from another program) and the window
    // itself do not count.
    EXPECT_TRUE(frmCalib::isActivationFrom(&other, self));
    EXPECT_FALSE(frmCalib::isActivationFrom(&box, self));
    EXPECT_FALSE(frmCalib::isActivationFrom(&dialog, self));
    EXPECT_FALSE(frmCalib::isActivationFrom(nullptr, self));   // from another program
    EXPECT_FALSE(frmCalib::isActivationFrom(self, self));
    // Nothing of that reset the method while the test ran.
    EXPECT_EQ(c.method(), CalibrationMethod::Manual);
    EXPECT_TRUE(c.cbChannel[0]->isChecked());

    // An activation starts over: the method is chosen again. What the unit took is still
    // read back when the window closes.
    c.butSend->click();
    c.statusReceived(QStringLiteral("  OK"));
    // Called directly as an activation would be. The method goes back to None, the boxes are
    // cleared and the channel frame disabled; newCal survives, so Exit still reports the data the
    // unit took.
    c.Form_Activate();
    EXPECT_TRUE(c.newCal);
    EXPECT_EQ(c.method(), CalibrationMethod::None);
    EXPECT_FALSE(c.cbChannel[0]->isChecked());
    EXPECT_FALSE(c.frChannels->isEnabled());
}

TEST_F(CalibrationWindow, PyrxInputsProposeFractionsOfTheirFullScale)
{
    // Input 2 is installed and enabled, measures V DC and has a full scale value of 1400.
    record.pyrxOption = 1;
    record.pyrx[1].installed = 1;
    record.pyrx[1].enabled = 1;
    record.pyrx[1].InputType = 1;    // V DC
    record.pyrx[1].ScaleVal = 1400;
    frmCalib& c = open(false, true);
    // Box 1 is hidden for this input set; the run uses box 2.
    EXPECT_FALSE(c.cbChannel[0]->isVisible());
    manualOn(c, 1);
    // PYRX points name no resistor, so the label ends after the point number and the ohms label is
    // hidden.
    EXPECT_EQ(c.lblPoint->text(), QStringLiteral("Point 1: "));
    EXPECT_FALSE(c.lblOhms->isVisible());
    // The point shows its value with its unit after it, whole (not a bare number).
    c.butNext->setFocus();
    // Lets the layout follow the focus change before the unit label's position is checked against
    // the entry's bounds.
    QApplication::processEvents();
    EXPECT_FALSE(c.vcPoint->Unit().isEmpty());
    EXPECT_TRUE(c.vcPoint->Lbl_Ctr()->isVisible()) << qPrintable(c.vcPoint->Unit());
    EXPECT_LE(c.vcPoint->Lbl_Ctr()->geometry().right(), c.vcPoint->rect().right());
    for (int k = 1; k <= 3; ++k)
        c.butNext->click();
    EXPECT_EQ(c.lblPoint->text(), QStringLiteral("Point 4: "));
    c.butSend->click();
    ASSERT_EQ(sent.size(), 1);
    // Point 4 is sent as point 3 here, with 6 as the channel field for input 2.
    EXPECT_TRUE(sent.first().startsWith(QStringLiteral("Z,6,3,"))) << qPrintable(sent.first());
    // Point 4 proposes 3/7 of the entry's maximum.
    EXPECT_DOUBLE_EQ(c.vcPoint->RealValue(), c.vcPoint->Max() * 3 / 7);
    c.statusReceived(QStringLiteral("  OK"));
    // Five clicks: points 5 to 8, then the finished position, whose label ends with a period for
    // PYRX.
    for (int k = 4; k <= 8; ++k)
        c.butNext->click();
    EXPECT_EQ(c.lblPoint->text(), QStringLiteral("Calibration finished."));
    EXPECT_FALSE(c.butNext->isEnabled());
}

// ---- End to end ----

QString unitSettings(quint16 port, const QString& level, int model, const QString& name, bool module)
{
    // The arguments fill, in order, the level, the model, the module flag (1 with a module), the
    // unit's name and the simulator's TCP port on 127.0.0.1.
    return QStringLiteral("%1STD, %2,%3,%4, 20202, 3,1.1,00, 0,115200,N,8,1,127.0.0.1,%5,")
        .arg(level)
        .arg(model)
        .arg(module ? 1 : 0)
        .arg(name)
        .arg(port);
}

// A final reply from another unit after the wait.
class GarbledFinal : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override
    {
        // Any other request is left to the remaining handlers.
        if (!request.body.startsWith(QLatin1String("CZ,")))
            return false;
        reply.add(unit.ackReply(QStringLiteral("ACK=WAIT")));
        // The final OK arrives after the unit's calibration delay and is addressed as unit 01,
        // while the configurator talks to unit 00. The window reports it as unrecognised.
        reply.add(":01ACK=OK\r", unit.calibrationDelayMs);
        return true;
    }
};

class CalibrationPointEndToEnd : public SdiTest
{
protected:
    void SetUp() override
    {
        SdiTest::SetUp();
        // A calibration point's exchanges end on the unit's silence: they keep the program's
        // own time-outs.
        patientReplies = false;
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    }
    void TearDown() override
    {
        // The login answers are stopped before the base fixture tears down the window and the
        // simulator.
        logins.stop();
        setSystemSoundRecorder({});
        SdiTest::TearDown();
    }

    // The configurator on a unit (firmware 20202 revision 3, ID 00), after its start-up retrieve.
    frmSDI& connected(int model = 8, bool aux = false, const QString& level = QStringLiteral("U"), bool pty = false)
    {
        SimIdentity identity;
        identity.model = model;
        identity.aux = aux;
        identity.firmware = 20202;
        identity.revision = 3;
        identity.unitId = QStringLiteral("00");
        startSim(identity, pty);
        frmSDI& w = makeWindow();
        const QString name = model == 8 ? QStringLiteral("KP/NVB") : aux ? QStringLiteral("KP with PYRX") : QStringLiteral("KP");
        QString settings = unitSettings(sim.tcpPort(), level, model, name, aux);
        if (pty) {
            // COM3 is mapped to the pseudo-terminal and the settings name COM3 without an address
            // or port, so the link is serial, not TCP.
            comMap = std::make_unique<ComMap>(QStringLiteral("COM3=") + ptyPath);
            settings = QStringLiteral("%1STD, %2,0,%3, 20202, 3,1.1,00, 3,115200,N,8,1,,0,").arg(level).arg(model).arg(name);
        }
        // Form_Load connects and starts the retrieve; waitIdle lets it finish. Log and box records
        // are then cleared so each test sees only its own exchanges.
        EXPECT_TRUE(w.Form_Load(settings));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        return w;
    }

    // menu picks the kind: 1 opens RTD, 0 PYRX. The window or null comes back, and each test
    // asserts on it.
    frmCalib* open(frmSDI& w, int menu) { return openTableCalibration(w, menu, logins, kMaster, statuses); }

    QStringList frames()
    {
        QStringList out;
        // Frames are compared as Latin-1 text, one character per byte.
        for (const QByteArray& f : sim.unit().receivedFrames())
            out << QString::fromLatin1(f);
        return out;
    }

    LoginAnswers logins;
    QStringList sounds;
    QStringList statuses;
    std::unique_ptr<ComMap> comMap;
};

TEST_F(CalibrationPointEndToEnd, ManualRunOnTwoChannelsThenTheRetrieveShowsThePoints)
{
    frmSDI& w = connected();
    // Kept to prove later that the retrieve leaves the unchecked table 2 as it was.
    const RtdTable table2 = w.context().globalCfg.rtdTables[1];
    frmCalib* c = open(w, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(logins.seen.size(), 1);
    EXPECT_TRUE(w.rtdCalibrationOpen);
    // While the calibration is open, the main window is disabled and flagged; the calibration
    // window is top-level.
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(c->isWindow());
    EXPECT_EQ(c->windowTitle(), QStringLiteral("RTD Table Calibration"));

    c->optMethod[0]->click();
    c->cbChannel[0]->click();
    c->cbChannel[2]->click();
    EXPECT_EQ(c->vcPoint->Value(), -900);
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    const QStringList f = frames();
    // Four frames: for each checked box, the CZ command, followed by a KA frame.
    ASSERT_EQ(f.size(), 4) << qPrintable(f.join("|"));
    EXPECT_EQ(f[0], QStringLiteral(":00CZ,0,1,-900,782,\r"));
    EXPECT_TRUE(f[1].startsWith(QStringLiteral(":00KA,"))) << qPrintable(f[1]);
    EXPECT_EQ(f[2], QStringLiteral(":00CZ,2,1,-900,784,\r"));
    EXPECT_TRUE(f[3].startsWith(QStringLiteral(":00KA,"))) << qPrintable(f[3]);
    // One waiting status per box, so two.
    EXPECT_EQ(statuses.count(kWaitStatus), 2) << qPrintable(statuses.join("|"));
    EXPECT_TRUE(c->txtStatus->toPlainText().startsWith(QStringLiteral("  OK")));
    EXPECT_TRUE(c->cbChannel[0]->isChecked() && c->cbChannel[2]->isChecked());
    EXPECT_TRUE(c->butDone->isEnabled());
    EXPECT_FALSE(sounds.contains(QStringLiteral("SystemHand"))) << qPrintable(sounds.join("|"));

    // Exit: the main window comes back and reads the tables again.
    c->butDone->click();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.rtdCalibrationOpen);
    ASSERT_TRUE(waitIdle(w));
    // tblRtdCal goes null once the retrieve started by Exit has been taken in.
    EXPECT_TRUE(pumpWait(kGenerousMs, [&w] { return w.tblRtdCal() == nullptr; }));
    const CfgRecord& r = w.context().globalCfg;
    for (int t : {0, 2}) {
        // The unit holds point 1's -90.0 ºC as -9000 in y, and x at the A/D count the simulator
        // gives for -900.
        EXPECT_EQ(r.rtdTables[t].y[1], -9000) << t;
        EXPECT_EQ(r.rtdTables[t].x[1], SimCalibrationTablesHandler::adCountAt(-900)) << t;
    }
    EXPECT_EQ(r.rtdTables[1], table2);
}

TEST_F(CalibrationPointEndToEnd, AFailedPointBringsTheButtonsBack)
{
    // The program's own time-outs, so that "wait and then nothing" ends in the not-responding
    // status.
    programTimeouts();
    frmSDI& w = connected();
    frmCalib* c = open(w, 1);
    ASSERT_TRUE(c);
    c->optMethod[0]->click();
    c->cbChannel[0]->click();

    struct Case
    {
        const char* name;
        std::function<void()> plant;
        QString status;
    };
    const Case cases[] = {
        {"wait and then nothing", [this] { sim.unit().addFault(fault(QStringLiteral("CZ"), SimFaultKind::WaitOnly, 1)); },
         QStringLiteral("  Unit not responding... Send calibration point again")},
        {"garbled final", [this] { sim.unit().addHandler(std::make_unique<GarbledFinal>(), true); },
         QStringLiteral("  Unit reply not recognised... Send calibration point again")},
    };
    // Each case plants its fault and sends the same point again on box 1. Apply and Exit must come
    // back with exactly one "SystemHand".
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sounds.clear();
        k.plant();
        c->butSend->click();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(c->txtStatus->toPlainText(), k.status);
        EXPECT_TRUE(c->butSend->isEnabled());
        EXPECT_TRUE(c->butDone->isEnabled());
        EXPECT_EQ(sounds.count(QStringLiteral("SystemHand")), 1) << qPrintable(sounds.join("|"));
    }
    // Nothing new: Exit posts no retrieve.
    sim.unit().clearLog();
    // newCal stayed false, so Exit sends nothing to the unit and only enables the main window.
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(CalibrationPointEndToEnd, FactoryTablesAndTablesFromTheConfiguration)
{
    frmSDI& w = connected(8, false, QStringLiteral("F"));
    frmCalib* c = open(w, 1);
    ASSERT_TRUE(c);
    // Save Factory Calibration with several boxes: one command for the kind.
    c->optMethod[3]->click();
    // Save Factory Calibration sends one CT,12 frame for all boxes.
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(frames().value(0), QStringLiteral(":00CT,12,0,0,676,\r"));
    EXPECT_EQ(frames().filter(QStringLiteral("CT,")).size(), 1);
    EXPECT_TRUE(c->txtStatus->toPlainText().startsWith(QStringLiteral("  OK")));

    // Restore on a unit without factory data.
    sim.unit().setFactoryTables(false);
    c->optMethod[2]->click();
    c->cbChannel[0]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(c->txtStatus->toPlainText(), QStringLiteral("  ERR"));
    EXPECT_TRUE(c->butSend->isEnabled());

    // From the configuration: table 2 alone, as the configurator holds it.
    c->butDone->click();
    // The retrieve after Exit must finish before the record is edited, or it would overwrite the
    // edits.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&w] { return w.tblRtdCal() == nullptr; }));
    ASSERT_TRUE(waitIdle(w));
    CfgRecord& r = w.context().globalCfg;
    r.rtdTables[0].present = 0;
    r.rtdTables[2].present = 0;
    // Table 2 gets 14 known pairs: x from 7000 upward and y from -5000 in steps of 100.
    for (int k = 0; k < 14; ++k) {
        r.rtdTables[1].x[k] = 7000 + k;
        r.rtdTables[1].y[k] = -5000 + 100 * k;
    }
    const RtdTable wanted = r.rtdTables[1];
    const QString before = sim.unit().record(QLatin1Char('K'));
    const QStringList kBefore = before.split(QLatin1Char(','));
    sim.unit().clearLog();
    c = open(w, 1);
    ASSERT_TRUE(c);
    c->optMethod[1]->click();
    // Only table 2 is present in the configuration now, so only box 2 is offered.
    EXPECT_FALSE(c->cbChannel[0]->isEnabled());
    EXPECT_FALSE(c->cbChannel[2]->isEnabled());
    ASSERT_TRUE(c->cbChannel[1]->isEnabled());
    c->cbChannel[1]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    const QStringList commands = frames().filter(QRegularExpression(QStringLiteral("^:00C")));
    ASSERT_EQ(commands.size(), 1) << qPrintable(frames().join("|"));
    // One CK command carries table 2 as the configurator holds it: 14 pairs starting with 7000 and
    // -5000. The box is unchecked after the OK.
    EXPECT_TRUE(commands[0].startsWith(QStringLiteral(":00CK,1,2,14,7000,-5000,"))) << qPrintable(commands[0]);
    EXPECT_TRUE(c->txtStatus->toPlainText().startsWith(QStringLiteral("  OK")));
    EXPECT_FALSE(c->cbChannel[1]->isChecked());

    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&w] { return w.tblRtdCal() == nullptr; }));
    // The retrieve reads table 2 back unchanged.
    EXPECT_EQ(r.rtdTables[1].x, wanted.x);
    EXPECT_EQ(r.rtdTables[1].y, wanted.y);
    // Tables 1 and 3 of the unit are as they were.
    const QStringList k = sim.unit().record(QLatin1Char('K')).split(QLatin1Char(','));
    ASSERT_EQ(k.size(), kBefore.size());
    // Only the first field and fields 32 to 61 of the unit's K record may differ from before.
    EXPECT_EQ(k.mid(1, 31), kBefore.mid(1, 31));
    EXPECT_EQ(k.mid(62), kBefore.mid(62));
}

TEST_F(CalibrationPointEndToEnd, PyrxInputWithADcKind)
{
    frmSDI& w = connected(4, true);
    // Input 2 measures V DC.
    w.context().globalCfg.pyrx[1].InputType = 1;
    w.context().globalCfg.pyrx[1].enabled = 1;
    frmCalib* c = open(w, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("PYRX Aux Table Calibration"));
    c->optMethod[2]->click();
    ASSERT_TRUE(c->cbChannel[1]->isEnabled());
    c->cbChannel[1]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    // Restore for input 2 of the PYRX kind, as a single CT,14 command.
    EXPECT_EQ(frames().value(0), QStringLiteral(":00CT,14,2,1,681,\r"));

    sim.unit().clearLog();
    c->optMethod[0]->click();
    ASSERT_TRUE(c->cbChannel[1]->isEnabled());
    c->cbChannel[1]->click();
    // Three clicks reach point 4, sent as point 3 on channel field 6.
    for (int k = 0; k < 3; ++k)
        c->butNext->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(frames().value(0).startsWith(QStringLiteral(":00CZ,6,3,"))) << qPrintable(frames().value(0));
    EXPECT_TRUE(c->txtStatus->toPlainText().startsWith(QStringLiteral("  OK")));

    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(w.isEnabled());
    // The unit took data, so Exit's retrieve finds input 2's table present.
    EXPECT_TRUE(w.context().globalCfg.pyrxTables[1].present);
}

TEST_F(CalibrationPointEndToEnd, ClosingTheConfiguratorReleasesAnOpenCalibration)
{
    frmSDI& w = connected();
    // A QPointer, because unloading may delete the window.
    QPointer<frmCalib> c = open(w, 1);
    ASSERT_TRUE(c);
    // The calibration goes before the question about the report, whatever its answer.
    w.Form_QueryUnload();
    EXPECT_FALSE(w.rtdCalibrationOpen);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(pumpWait(kGenerousMs, [&c] { return c.isNull() || !c->isVisible(); }));
    // As Done(False): no retrieve follows.
    EXPECT_TRUE(w.sequencer().idle());
}

TEST_F(CalibrationPointEndToEnd, OnePointOverAPseudoTerminal)
{
    // A late answer on a loaded machine must not be taken for none; the exchanges that end on
    // the unit's silence wait this floor out.
    patientReplies = true;
    // Exchanges that end on the unit's silence wait at least 2000 ms here.
    patientReplyMs = 2000;
    frmSDI& w = connected(8, false, QStringLiteral("U"), true);
    ASSERT_FALSE(w.context().commLink.tcpMode);
    frmCalib* c = open(w, 1);
    ASSERT_TRUE(c);
    c->optMethod[0]->click();
    c->cbChannel[0]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    const QStringList f = frames();
    // One point on one box gives two frames: CZ and then KA.
    ASSERT_EQ(f.size(), 2) << qPrintable(f.join("|"));
    EXPECT_EQ(f[0], QStringLiteral(":00CZ,0,1,-900,782,\r"));
    EXPECT_TRUE(f[1].startsWith(QStringLiteral(":00KA,")));
    EXPECT_TRUE(statuses.contains(kWaitStatus));
    EXPECT_TRUE(c->txtStatus->toPlainText().startsWith(QStringLiteral("  OK")));
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    // After Exit, point 1's -90.0 ºC comes back from the unit as -9000.
    EXPECT_EQ(w.context().globalCfg.rtdTables[0].y[1], -9000);
}

} // namespace
