#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/UpDown.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A window with the entry control and a plain field after it in the tab order.
class EntryWindow : public QWidget
{
public:
    EntryWindow()
    {
        vc = new ctrVar(this);
        next = new QLineEdit(this);
        next->setObjectName(QStringLiteral("next"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(vc);
        layout->addWidget(next);
        setTabOrder(vc->Txt_Ctr(), next);
    }
    ctrVar* vc;
    QLineEdit* next;
};

class CtrVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);   // every box answered with its default button
        w = std::make_unique<EntryWindow>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        vc = w->vc;
        txt = vc->Txt_Ctr();
    }
    void TearDown() override
    {
        w.reset();
        MsgBoxScript::reset();
    }

    void setUp(int mult, float min, float max, int value)
    {
        vc->setMult(mult);
        vc->setMin(min);
        vc->setMax(max);
        vc->setValue(value);
    }

    // Types a text into the field as a user does, replacing what is there.
    void type(const QString& text)
    {
        txt->setFocus();
        QCoreApplication::processEvents();
        txt->selectAll();
        QTest::keyClicks(txt, text);
    }

    void enter() { QTest::keyClick(txt, Qt::Key_Return); }

    QColor textColor() const { return txt->palette().color(QPalette::Active, QPalette::Text); }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            out << r.message;
        return out;
    }

    std::unique_ptr<EntryWindow> w;
    ctrVar* vc = nullptr;
    QLineEdit* txt = nullptr;
};

TEST_F(CtrVarTest, NewInstanceStartsFromDesignState)
{
    ctrVar fresh;
    ctrVar* vc = &fresh;
    QLineEdit* txt = fresh.Txt_Ctr();
    EXPECT_EQ(vc->Mult(), 1);
    EXPECT_EQ(vc->Min(), 0.0f);
    EXPECT_EQ(vc->Max(), 1.0f);
    EXPECT_EQ(vc->Value(), 0);
    EXPECT_EQ(vc->FormatTxt(), QStringLiteral("0"));
    EXPECT_EQ(vc->CtrMsg(), QStringLiteral("Type"));
    EXPECT_EQ(vc->Unit(), QStringLiteral("xxx"));
    EXPECT_EQ(vc->MaxLength(), 7);
    EXPECT_EQ(txt->text(), QStringLiteral("0"));
    EXPECT_FALSE(vc->UD_Ctr()->isVisible());
    EXPECT_FALSE(vc->Tmr_Ctr()->isActive());
    EXPECT_EQ(vc->Tmr_Ctr()->interval(), 2000);
}

TEST_F(CtrVarTest, FormatFollowsMultiplier)
{
    const QList<std::pair<int, QString>> cases = {
        {1000000, "0.000000"}, {100000, "0.00000"}, {10000, "0.0000"}, {1000, "0.000"},
        {100, "0.00"}, {10, "0.0"}, {1, "0"}, {0, "0"}, {25, "0"},
    };
    for (const auto& [mult, format] : cases) {
        vc->setMult(mult);
        EXPECT_EQ(vc->FormatTxt(), format) << mult;
    }
}

// Typed entries against the limits: what is stored, what is shown, and the exact sentence.
TEST_F(CtrVarTest, TypedEntriesAreCheckedAgainstTheLimits)
{
    struct Case {
        int mult; float min, max; int start; QString typed;
        bool accepted; int stored; QString shown; QString message;
    };
    const QList<Case> cases = {
        {10, -25, 25, 50, "30", false, 50, "5.0",
         "Type (30.0 xxx) out of range. Use a value between -25.0 and 25.0 xxx"},
        {10, -25, 25, 50, "12.3", true, 123, "12.3", {}},
        {10, -25, 25, 50, "-25", true, -250, "-25.0", {}},
        {10, -25, 25, 50, "-25.1", false, 50, "5.0",
         "Type (-25.1 xxx) out of range. Use a value between -25.0 and 25.0 xxx"},
        {1, 0, 100, 7, "100.4", true, 100, "100", {}},
        {1, 0, 100, 7, "100.5", true, 100, "100", {}},   // a half goes to the even neighbour
        {1, 0, 100, 7, "100.6", false, 7, "7",
         "Type (101 xxx) out of range. Use a value between 0 and 100 xxx"},
        {100, 0, 50, 0, "1.005", true, 100, "1.00", {}},
        // A number followed by the unit is the number; any other text is no number at all
        // and is refused, even where 0 would be in range.
        {10, 0, 100, 50, "42 xxx", true, 420, "42.0", {}},
        {10, 0, 100, 50, " 42XXX ", true, 420, "42.0", {}},
        {10, 0, 100, 50, "abc", false, 50, "5.0",
         "Type (abc) is not a number. Use a value between 0.0 and 100.0 xxx"},
        {10, 0, 100, 50, "95,5", false, 50, "5.0",
         "Type (95,5) is not a number. Use a value between 0.0 and 100.0 xxx"},
        {10, 0, 100, 50, "42abc", false, 50, "5.0",
         "Type (42abc) is not a number. Use a value between 0.0 and 100.0 xxx"},
        {10, 0, 100, 50, "1e2", false, 50, "5.0",
         "Type (1e2) is not a number. Use a value between 0.0 and 100.0 xxx"},
        {10, 0, 100, 50, "-", false, 50, "5.0",
         "Type (-) is not a number. Use a value between 0.0 and 100.0 xxx"},
        {10, 0, 100, 50, " ", false, 50, "5.0",
         "Type () is not a number. Use a value between 0.0 and 100.0 xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        MsgBoxScript::clearRecords();
        setUp(c.mult, c.min, c.max, c.start);
        type(c.typed);
        enter();
        EXPECT_EQ(vc->Value(), c.stored);
        EXPECT_EQ(txt->text(), c.shown);
        if (c.accepted) {
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_TRUE(w->next->hasFocus()) << "Enter moves on after an accepted entry";
        } else {
            ASSERT_EQ(boxTexts(), QStringList{c.message});
            EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
            EXPECT_TRUE(txt->hasFocus()) << "the refused entry keeps the focus";
        }
    }
}

TEST_F(CtrVarTest, UnitAndQuantityNameInTheMessage)
{
    // The box carries the program's title, not the name of its file.
    setErrorBoxTitle(QStringLiteral("Stelmarin Configuration"));
    setUp(1, 0, 100, 7);
    vc->setCtrMsg(QStringLiteral("Setpoint"));
    vc->setUnit(QString::fromLatin1("\xb0" "C"));
    type(QStringLiteral("100.6"));
    enter();
    EXPECT_EQ(boxTexts(), QStringList{QString::fromLatin1("Setpoint (101 \xb0" "C) out of range. Use a value between 0 and 100 \xb0" "C")});
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin Configuration"));
    setErrorBoxTitle(QString());
}

// Text pasted from another program may hold line breaks and tabs: the refusal names them by
// their codes, so that the box shows the pasted text on one line.
TEST_F(CtrVarTest, PastedControlCharactersAreNamedByTheirCodes)
{
    const struct
    {
        QString pasted;
        QString named;
    } cases[] = {
        {QStringLiteral("12\r\n5"), QStringLiteral("12<13><10>5")},
        {QStringLiteral("7\t8"), QStringLiteral("7<9>8")},
        {QStringLiteral("3\v4"), QStringLiteral("3<11>4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        MsgBoxScript::clearRecords();
        setUp(1, 0, 100, 7);
        QApplication::clipboard()->setText(c.pasted);
        txt->setFocus();
        txt->selectAll();
        QTest::keyClick(txt, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(txt->text().contains(c.pasted.mid(1, 1))) << "the box keeps what was pasted";
        enter();
        ASSERT_EQ(boxTexts(), QStringList{QStringLiteral("Type (") + c.named + QStringLiteral(") is not a number. Use a value between 0 and 100 xxx")});
        EXPECT_EQ(vc->Value(), 7);
        EXPECT_EQ(txt->text(), QStringLiteral("7"));
    }
}

TEST_F(CtrVarTest, ValueAndRealValueGoThroughTheSameGate)
{
    setUp(10, 0, 50, 120);
    EXPECT_EQ(vc->Value(), 120);
    EXPECT_FLOAT_EQ(vc->RealValue(), 12.0f);
    vc->setValue(501);
    EXPECT_EQ(vc->Value(), 120);
    EXPECT_EQ(boxTexts(), QStringList{"Type (50.1 xxx) out of range. Use a value between 0.0 and 50.0 xxx"});
    vc->setRealValue(3.26f);
    EXPECT_EQ(vc->Value(), 33);
    EXPECT_EQ(txt->text(), QStringLiteral("3.3"));
}

TEST_F(CtrVarTest, OffLimitsHandlerCanSuppressTheBox)
{
    setUp(1, 0, 10, 5);
    QStringList seen;
    QObject::connect(vc, &ctrVar::offLimits, vc, [&](const QString& msg, bool* cancel) {
        seen << msg;
        *cancel = true;
    });
    vc->setValue(11);
    EXPECT_EQ(seen, QStringList{"Type (11 xxx) out of range. Use a value between 0 and 10 xxx"});
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(vc->Value(), 5);
    EXPECT_EQ(txt->text(), QStringLiteral("5"));
}

TEST_F(CtrVarTest, ChangeStateReadsMinusTwoUntilAValueIsEntered)
{
    setUp(1, 0, 100, 0);
    vc->setForceChange(true);
    EXPECT_EQ(vc->Value(), ctrVar::kValueChange);
    EXPECT_EQ(txt->text(), QStringLiteral("change"));
    EXPECT_EQ(textColor(), QColor(255, 0, 0));

    // Enter or leaving on the word itself keeps the field as it is.
    txt->setFocus();
    enter();
    EXPECT_EQ(vc->Value(), ctrVar::kValueChange);
    txt->setFocus();
    w->next->setFocus();
    EXPECT_EQ(vc->Value(), ctrVar::kValueChange);
    EXPECT_TRUE(boxTexts().isEmpty());

    // Even the value the spinner already holds counts once it is typed.
    type(QStringLiteral("0"));
    enter();
    EXPECT_EQ(vc->Value(), 0);
    EXPECT_FALSE(vc->ForceChange());
    EXPECT_EQ(textColor(), QColor(0, 0, 0));

    vc->setForceChange(true);
    vc->setForceChange(false);
    EXPECT_EQ(vc->Value(), 0);
    EXPECT_EQ(txt->text(), QStringLiteral("0"));
}

TEST_F(CtrVarTest, NotApplicableReadsMinusThreeAndDisablesTheField)
{
    setUp(1, 0, 100, 40);
    vc->setNotApplicable(true);
    EXPECT_EQ(vc->Value(), ctrVar::kValueNotApplicable);
    EXPECT_EQ(txt->text(), QStringLiteral("NA"));
    EXPECT_EQ(textColor(), QColor(0, 0, 0));
    EXPECT_FALSE(txt->isEnabled());
    EXPECT_FALSE(vc->Lbl_Ctr()->isEnabled());

    vc->setForceChange(true);
    EXPECT_EQ(vc->Value(), ctrVar::kValueChange) << "change wins over NA";
    vc->setNotApplicable(false);
    EXPECT_TRUE(txt->isEnabled());
    EXPECT_EQ(txt->text(), QStringLiteral("change"));
    vc->setForceChange(false);
    EXPECT_EQ(vc->Value(), 40);
    EXPECT_EQ(txt->text(), QStringLiteral("40"));
}

TEST_F(CtrVarTest, DefaultShowsBlueWordAndIsNotCheckedOnLeaving)
{
    setUp(10, -0.1f, 50, 0);   // the unit's default is stored as -1
    vc->setDefault(true);
    vc->setValue(-1);
    EXPECT_EQ(txt->text(), QStringLiteral("default"));
    EXPECT_EQ(textColor(), QColor(0, 0, 255));
    txt->setFocus();
    w->next->setFocus();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(vc->Value(), -1);
    EXPECT_EQ(txt->text(), QStringLiteral("default"));
}

TEST_F(CtrVarTest, LimitChangePullsTheValueInAndShowsItGreen)
{
    setUp(10, 0, 100, 800);
    vc->setMax(50);
    EXPECT_EQ(vc->Value(), 500);
    EXPECT_EQ(txt->text(), QStringLiteral("50.0"));
    EXPECT_EQ(textColor(), QColor(0, 128, 0));
    EXPECT_FLOAT_EQ(vc->Max(), 50.0f);

    vc->setMin(60);   // above the maximum: the maximum follows
    EXPECT_EQ(vc->Value(), 600);
    EXPECT_FLOAT_EQ(vc->Max(), 60.0f);
    EXPECT_EQ(textColor(), QColor(0, 128, 0));

    // Any key turns the text black again.
    txt->setFocus();
    QTest::keyClick(txt, Qt::Key_End);
    EXPECT_EQ(textColor(), QColor(0, 0, 0));

    // In the NA state the value is left alone.
    setUp(1, 0, 100, 80);
    vc->setNotApplicable(true);
    vc->setMax(50);
    EXPECT_EQ(txt->text(), QStringLiteral("NA"));
    vc->setNotApplicable(false);
    EXPECT_EQ(vc->Value(), 80);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A stored value outside the limits is shown as it came, marked, read back as it came, and
// moved by nothing but an entry: no box, no pull by a new limit, Enter and leaving keep it.
TEST_F(CtrVarTest, StoredValueOutsideTheLimitsIsKeptAndMarked)
{
    setUp(10, -40, 200, 0);
    vc->setUnit(QStringLiteral("C"));
    vc->setStoredValue(99999);
    EXPECT_TRUE(vc->Kept());
    EXPECT_EQ(vc->Value(), 99999);
    EXPECT_FLOAT_EQ(vc->RealValue(), 9999.9f);
    EXPECT_EQ(txt->text(), QStringLiteral("9999.9"));
    EXPECT_EQ(txt->toolTip(), QStringLiteral("kept: 9999.9 C"));
    EXPECT_EQ(textColor(), QColor(128, 0, 128));
    vc->setMax(150);
    vc->setMin(-20);
    EXPECT_EQ(vc->Value(), 99999);
    txt->setFocus();
    enter();
    EXPECT_TRUE(w->next->hasFocus());
    EXPECT_EQ(vc->Value(), 99999);
    EXPECT_EQ(txt->text(), QStringLiteral("9999.9"));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    // Within the limits a stored value is an ordinary one.
    vc->setStoredValue(1000);
    EXPECT_FALSE(vc->Kept());
    EXPECT_EQ(txt->text(), QStringLiteral("100.0"));
    EXPECT_EQ(txt->toolTip(), QString());

    // The spinner steps from the kept value into the limits.
    vc->setStoredValue(-9999);
    txt->setFocus();
    QCoreApplication::processEvents();
    UpDown* ud = vc->UD_Ctr();
    const QPoint upper(ud->width() / 2, ud->height() / 4);
    QTest::mousePress(ud, Qt::LeftButton, {}, upper);
    QTest::mouseRelease(ud, Qt::LeftButton, {}, upper);
    EXPECT_FALSE(vc->Kept());
    EXPECT_EQ(vc->Value(), -200);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CtrVarTest, ChangeEventOnTypingEnterAndLeaving)
{
    setUp(1, 0, 100, 5);
    QSignalSpy changes(vc, &ctrVar::Change);
    type(QStringLiteral("12"));
    EXPECT_EQ(changes.count(), 2);   // "1", "12"
    enter();                         // accepted: reported again; the focus moves on
    EXPECT_EQ(vc->Value(), 12);
    EXPECT_EQ(changes.count(), 4) << "Enter reports, and leaving after the edit reports once more";
    changes.clear();
    txt->setFocus();
    w->next->setFocus();             // nothing typed: leaving is silent
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CtrVarTest, LeavingWithABadEntryShowsOneBoxAndReturnsTheFocus)
{
    setUp(1, 0, 10, 5);
    // The box takes the focus, as a real one does.
    QLineEdit elsewhere;
    int offLimitsCount = 0;
    QObject::connect(vc, &ctrVar::offLimits, vc, [&](const QString&, bool*) { ++offLimitsCount; });
    MsgBoxScript::setHandler([&](const MsgBoxRequest&) {
        w->next->setFocus();
        return MsgBoxResult::Ok;
    });
    type(QStringLiteral("99"));
    QTest::keyClick(txt, Qt::Key_Tab);
    EXPECT_EQ(offLimitsCount, 1);
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(txt->hasFocus());
    EXPECT_EQ(vc->Value(), 5);

    MsgBoxScript::clearRecords();
    offLimitsCount = 0;
    type(QStringLiteral("99"));
    enter();
    EXPECT_EQ(offLimitsCount, 1);
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(txt->hasFocus());
}

// The real box, shown modally and activated as a window manager does: it takes the focus,
// the field's losing the focus to it checks nothing again, and the field gets it back.
TEST_F(CtrVarTest, RealBoxTakesTheFocusAndOpensOnlyOnce)
{
    MsgBoxScript::reset();   // real boxes, still recorded
    setUp(1, 0, 10, 5);
    int offLimitsCount = 0;
    QObject::connect(vc, &ctrVar::offLimits, vc, [&](const QString&, bool*) { ++offLimitsCount; });
    bool boxHadFocus = false;
    int closed = 0;
    std::function<void()> closeBox = [&]() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            QTimer::singleShot(20, closeBox);
            return;
        }
        QApplication::setActiveWindow(box);
        const bool act = QTest::qWaitForWindowActive(box);
        if (act) {
            QWidget* f = QApplication::focusWidget();
            boxHadFocus = f && box->isAncestorOf(f);
        }
        if (auto* ok = box->findChild<QPushButton*>(); ok && ok->isVisible())
            ok->click();
        else
            box->close();
        ++closed;
    };
    QTimer::singleShot(20, closeBox);
    type(QStringLiteral("99"));
    enter();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(boxHadFocus);
    EXPECT_EQ(boxTexts(), QStringList{"Type (99 xxx) out of range. Use a value between 0 and 10 xxx"});
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(offLimitsCount, 1) << "losing the focus to the box must not check again";
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(vc->Value(), 5);
    EXPECT_TRUE(txt->hasFocus());
    EXPECT_EQ(txt->text(), QStringLiteral("5"));
}

TEST_F(CtrVarTest, SpinnerStepsAndAccelerates)
{
    setUp(1, 0, 5000, 10);
    txt->setFocus();
    QCoreApplication::processEvents();
    UpDown* ud = vc->UD_Ctr();
    ASSERT_TRUE(ud->isVisible()) << "the spinner shows while the field has the focus";
    const QPoint upper(ud->width() / 2, ud->height() / 4);
    const QPoint lower(ud->width() / 2, ud->height() * 3 / 4);

    QTest::mousePress(ud, Qt::LeftButton, {}, upper);
    EXPECT_EQ(vc->Value(), 11);
    EXPECT_TRUE(vc->Tmr_Ctr()->isActive());
    EXPECT_EQ(vc->Tmr_Ctr()->interval(), 2000);
    EXPECT_TRUE(txt->hasFocus()) << "the spinner never takes the focus";

    // Held: every tick of the acceleration timer makes the step ten times larger.
    vc->Tmr_Ctr_Timer();
    EXPECT_EQ(vc->spinStep(), 10);
    EXPECT_EQ(vc->Tmr_Ctr()->interval(), 5000);
    vc->Tmr_Ctr_Timer();
    EXPECT_EQ(vc->spinStep(), 100);
    vc->Tmr_Ctr_Timer();
    EXPECT_EQ(vc->spinStep(), 1000);
    QMetaObject::invokeMethod(ud->repeatTimer(), "timeout");
    EXPECT_EQ(vc->Value(), 1011);
    QTest::mouseRelease(ud, Qt::LeftButton, {}, upper);
    EXPECT_EQ(vc->spinStep(), 1);
    EXPECT_FALSE(vc->Tmr_Ctr()->isActive());
    EXPECT_EQ(vc->Tmr_Ctr()->interval(), 2000);

    QTest::mouseClick(ud, Qt::LeftButton, {}, lower);
    EXPECT_EQ(vc->Value(), 1010);
    EXPECT_EQ(txt->text(), QStringLiteral("1010"));

    // The spinner never leaves the limits.
    vc->setValue(4999);
    QTest::mousePress(ud, Qt::LeftButton, {}, upper);
    for (int i = 0; i < 3; ++i)
        vc->Tmr_Ctr_Timer();
    QMetaObject::invokeMethod(ud->repeatTimer(), "timeout");
    EXPECT_EQ(vc->Value(), 5000);
    QTest::mouseRelease(ud, Qt::LeftButton, {}, upper);

    // Leaving the field hides it again.
    w->next->setFocus();
    EXPECT_FALSE(ud->isVisible());
}

TEST_F(CtrVarTest, SpinnerPressChecksTheTypedTextFirst)
{
    setUp(1, 0, 10, 5);
    type(QStringLiteral("50"));
    UpDown* ud = vc->UD_Ctr();
    ASSERT_TRUE(ud->isVisible());
    QTest::mousePress(ud, Qt::LeftButton, {}, QPoint(ud->width() / 2, 2));
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(vc->Value(), 5) << "a refused press does not move the value";
    EXPECT_EQ(vc->spinStep(), 0);
    EXPECT_FALSE(ud->isHeld());
    QTest::mouseRelease(ud, Qt::LeftButton, {}, QPoint(ud->width() / 2, 2));

    // From the "change" state the spinner starts at the stored value without a check.
    MsgBoxScript::clearRecords();
    vc->setForceChange(true);
    txt->setFocus();
    QTest::mouseClick(ud, Qt::LeftButton, {}, QPoint(ud->width() / 2, 2));
    EXPECT_EQ(vc->Value(), 6);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A button of the window acts on what the entry holds: what was typed is taken (or refused
// with its message) before the button acts, pressed by mouse or shortcut, whether or not the
// button takes the focus.
TEST_F(CtrVarTest, ButtonsActOnTheTypedTextOrNotAtAll)
{
    auto* tool = new QToolButton(w.get());
    tool->setText(QStringLiteral("&Apply"));
    auto* push = new QPushButton(QStringLiteral("O&K"), w.get());
    auto* cancel = new QToolButton(w.get());
    setDiscardsTypedText(cancel);
    auto* exit = new QPushButton(QStringLiteral("Exit"), w.get());
    setDiscardsTypedText(exit);
    w->layout()->addWidget(tool);
    w->layout()->addWidget(push);
    w->layout()->addWidget(cancel);
    w->layout()->addWidget(exit);
    QCoreApplication::processEvents();
    ASSERT_EQ(tool->focusPolicy() & Qt::ClickFocus, 0) << "a tool button takes no focus on a click";
    QList<int> seen;   // the value each click found
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{tool, push, cancel, exit})
        QObject::connect(b, &QAbstractButton::clicked, vc, [&] { seen << vc->Value(); });

    struct Press
    {
        const char* name;
        QAbstractButton* button;
        bool byShortcut;
    };
    const Press presses[] = {{"tool button", tool, false}, {"push button", push, false},
                             {"tool button's shortcut", tool, true}, {"push button's shortcut", push, true}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        const auto press = [&] {
            if (p.byShortcut)
                QTest::keyClick(w.get(), p.button == tool ? Qt::Key_A : Qt::Key_K, Qt::AltModifier);
            else
                QTest::mouseClick(p.button, Qt::LeftButton);
            // A shortcut clicks a moment later, as it shows the button pressed first.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !p.button->isDown(); }));
        };
        setUp(10, 0, 50, 50);
        MsgBoxScript::clearRecords();
        seen.clear();
        type(QStringLiteral("12.3"));
        press();
        EXPECT_EQ(seen, QList<int>{123});
        EXPECT_TRUE(boxTexts().isEmpty());

        // Refused: the message, the old value, the focus kept, and the button does nothing.
        setUp(10, 0, 50, 50);
        seen.clear();
        for (const QString& typed : {QStringLiteral("99"), QStringLiteral("abc")}) {
            MsgBoxScript::clearRecords();
            type(typed);
            press();
            EXPECT_TRUE(seen.isEmpty()) << qPrintable(typed);
            EXPECT_EQ(boxTexts().size(), 1) << qPrintable(typed);
            EXPECT_EQ(vc->Value(), 50);
            EXPECT_EQ(txt->text(), QStringLiteral("5.0"));
            EXPECT_TRUE(txt->hasFocus());
        }
    }

    // A button that throws the typed text away acts at the first click without a check, a
    // push button too: it takes no focus from the click, so the entry is not left.
    for (QAbstractButton* discards : std::initializer_list<QAbstractButton*>{cancel, exit}) {
        setUp(10, 0, 50, 50);
        for (const QString& typed : {QStringLiteral("99"), QStringLiteral("abc")}) {
            SCOPED_TRACE(qPrintable(discards->text() + QLatin1Char(' ') + typed));
            MsgBoxScript::clearRecords();
            seen.clear();
            type(typed);
            QTest::mouseClick(discards, Qt::LeftButton);
            EXPECT_EQ(seen, QList<int>{50});
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_TRUE(txt->hasFocus());
        }
    }
    EXPECT_NE(exit->focusPolicy() & Qt::TabFocus, 0) << "the keyboard still reaches it";

    // Nothing typed: nothing is checked again.
    seen.clear();
    vc->setValue(77);
    txt->setFocus();
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(seen, QList<int>{77});
}

// The program disables or hides the entry that has the focus (a Restore): nobody left it, so
// no message; what it would take is taken, anything else goes and the value shows again.
TEST_F(CtrVarTest, DisabledOrHiddenWhileFocusedSaysNothing)
{
    const std::function<void(bool)> ways[] = {[this](bool off) { vc->setEnabled(!off); },
                                              [this](bool off) { vc->setVisible(!off); }};
    for (const auto& takeAway : ways) {
        struct Case
        {
            const char* typed;
            int stored;
            const char* shown;
        };
        for (const Case& c : {Case{"abc", 50, "5.0"}, Case{"99", 50, "5.0"}, Case{"1.2", 12, "1.2"}}) {
            SCOPED_TRACE(c.typed);
            setUp(10, 0, 50, 50);
            MsgBoxScript::clearRecords();
            type(QString::fromLatin1(c.typed));
            ASSERT_TRUE(txt->hasFocus());
            takeAway(true);
            EXPECT_FALSE(txt->hasFocus());
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_EQ(vc->Value(), c.stored);
            EXPECT_EQ(txt->text(), QString::fromLatin1(c.shown));
            takeAway(false);
        }
    }
}

TEST_F(CtrVarTest, LockedFieldShowsNoSpinner)
{
    setUp(1, 0, 10, 5);
    vc->setLocked(true);
    txt->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(txt->hasFocus());
    EXPECT_FALSE(vc->UD_Ctr()->isVisible());
    EXPECT_TRUE(txt->isReadOnly());
}

TEST_F(CtrVarTest, MaxLengthSetsTheTextWidthAndVisibilityHidesTheParts)
{
    vc->setMaxLength(10);
    EXPECT_EQ(vc->textWidthTwips(), 1150);
    EXPECT_EQ(txt->maxLength(), 10);
    vc->setMaxLength(7);
    EXPECT_EQ(vc->textWidthTwips(), 735);

    vc->setUnit(QStringLiteral("mA"));
    EXPECT_TRUE(vc->Lbl_Ctr()->isVisible());
    vc->setCtrVisible(false);
    EXPECT_FALSE(txt->isVisible());
    EXPECT_FALSE(vc->Lbl_Ctr()->isVisible());
    vc->setCtrVisible(true);
    EXPECT_TRUE(txt->isVisible());
    EXPECT_FALSE(vc->UD_Ctr()->isVisible()) << "showing does not bring the spinner back";

    // A label too wide for a control held at its width is hidden rather than cut.
    vc->setFixedWidth(vc->width());
    vc->setUnit(QStringLiteral("a very long unit text indeed"));
    EXPECT_FALSE(vc->Lbl_Ctr()->isVisible());
}

// The widest value the limits allow stays in view whole, and a host that lays the control out
// gives its unit the room it needs: 14999.8 never shows as "4999.8", and a long unit is not
// dropped.
TEST_F(CtrVarTest, TheWidestValueAndTheUnitAreShownWhole)
{
    struct Case
    {
        int mult;
        float min, max;
        int scaled;
        const char* text;
    };
    // Away from the box: while the spinner shows, the unit may give way to it.
    w->next->setFocus();
    for (const Case& c : {Case{10, 0.f, 14999.8f, 149998, "14999.8"}, Case{1, 0.f, 9999999.f, 9999999, "9999999"},
                          Case{100, -999.99f, 0.f, -99999, "-999.99"}}) {
        vc->setMult(c.mult);
        vc->setMin(c.min);
        vc->setMax(c.max);
        vc->setValue(c.scaled);
        vc->setUnit(QStringLiteral("Volts DC/DRY"));
        // The window takes the room its layout now asks for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_EQ(txt->text(), QString::fromLatin1(c.text));
        // With the cursor at the end, the box's left edge still shows the first character.
        txt->end(false);
        const QRect inside = txt->contentsRect();
        EXPECT_EQ(txt->cursorPositionAt(QPoint(inside.left() + 1, inside.center().y())), 0) << c.text;
        EXPECT_TRUE(vc->Lbl_Ctr()->isVisible()) << c.text;
        EXPECT_LE(vc->Lbl_Ctr()->geometry().right(), vc->rect().right()) << c.text;
        EXPECT_GE(vc->Lbl_Ctr()->geometry().left(), txt->geometry().right()) << c.text;
    }
}

TEST_F(CtrVarTest, DisablingStopsTheAcceleration)
{
    setUp(1, 0, 100, 5);
    txt->setFocus();
    QCoreApplication::processEvents();
    UpDown* ud = vc->UD_Ctr();
    QTest::mousePress(ud, Qt::LeftButton, {}, QPoint(ud->width() / 2, 2));
    EXPECT_TRUE(vc->Tmr_Ctr()->isActive());
    vc->setEnabled(false);
    EXPECT_FALSE(vc->Tmr_Ctr()->isActive());
    EXPECT_FALSE(txt->isEnabled());
}

TEST_F(CtrVarTest, PropertyStoreRoundTripsAndSkipsBadEntries)
{
    setUp(100, -5, 20, 1234);
    vc->setCtrMsg(QStringLiteral("Rating"));
    vc->setUnit(QStringLiteral("MVA"));
    vc->setMaxLength(9);
    const auto written = vc->writeProperties();
    QStringList order;
    QVariantMap bag;
    for (const auto& [name, value] : written) {
        order << name;
        bag.insert(name, value);
    }
    EXPECT_EQ(order, (QStringList{"Mult", "Max", "Min", "Value", "FormatTxt", "CtrMsg", "Unit", "Enabled",
                                  "NotApplicable", "ForceChange", "CtrVisible", "Top", "Left", "Default",
                                  "MaxLength", "Locked"}));
    EXPECT_EQ(bag.value("Max").toInt(), 2000) << "limits are stored scaled";

    ctrVar copy;
    bag.insert("Top", QStringLiteral("not a number"));
    bag.remove("Left");
    copy.readProperties(bag);
    EXPECT_EQ(copy.Mult(), 100);
    EXPECT_FLOAT_EQ(copy.Max(), 20.0f);
    EXPECT_FLOAT_EQ(copy.Min(), -5.0f);
    EXPECT_EQ(copy.Value(), 1234);
    EXPECT_EQ(copy.Txt_Ctr()->text(), QStringLiteral("12.34"));
    EXPECT_EQ(copy.CtrMsg(), QStringLiteral("Rating"));
    EXPECT_EQ(copy.Unit(), QStringLiteral("MVA"));
    EXPECT_EQ(copy.MaxLength(), 9);
    EXPECT_EQ(copy.textWidthTwips(), 1050);
    EXPECT_EQ(copy.Top(), 0.0f);
}

} // namespace
