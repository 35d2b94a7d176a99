// The generation-1 configurators show their whole text (see WindowTextFitTest.cpp).
#include "suite/tests/WindowSweep.h"

#include "common/controls/progress/frmBgraph.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/j5w/frmSDI.h"
#include "gen1/configurators/j5w/frmTable.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"
#include "gen1/configurators/krvsys0111/TableCalibration.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"
#include "gen1/configurators/krvsys0111/frmlabel2.h"

#include <QAction>
#include <memory>

// ---- The generation-1 configurators ----

class Gen1Sweep : public WindowSweep
{
protected:
    // Opens the windows both configurator kinds share (About, search, fonts, terminal, progress)
    // and checks each; it dereferences m_ctx, so callers must point it at the live context first.
    void sharedWindows(Gen1ConfigWindow& w, const QString& program)
    {
        checkAndClose(program, [&] { w.action(QStringLiteral("mnuAbout"))->trigger(); });
        checkAndClose(program, [&] { w.smnSearchFind(); });
        checkAndClose(program, [&] { w.smnEditFonts(); });
        checkTerminal(&w, program);
        // The progress window as the exchanges show it: its bar and a long message.
        Gen1Context& ctx = *m_ctx;
        ctx.progress.updateBG(QStringLiteral("Retrieving Configuration Data. Please wait..."), 3, 8);
        check(ctx.progress.window(), program);
        // Unloads the progress window so it is not left shown once the configurator window is
        // destroyed.
        ctx.progress.unload();
    }

    // Points at the Gen1Context on the running test's stack; it is set before each window is built
    // and cleared after the window is reset, so it never dangles between programs.
    Gen1Context* m_ctx = nullptr;
};

TEST_F(Gen1Sweep, LineConfigurators)
{
    struct Line
    {
        LineProfile profile;
        QString model;
        int firmware;
    };
    // Each line's profile with the model text and firmware written into its settings string.
    const Line lines[] = {
        {LineProfile::j5w(), QStringLiteral("KPZ"), 5205},
        {LineProfile::j8w(), QStringLiteral("KP/NVB"), 8205},
        {LineProfile::j4w(), QStringLiteral("KP"), 4202},
        {LineProfile::jvw(), QStringLiteral("QY"), 10201},
    };
    for (const Line& line : lines) {
        const QString program = line.profile.programName;
        ProgramUnderTest identity(program);
        Gen1Context ctx;
        m_ctx = &ctx;
        // One window class serves every line; the profile passed in decides how it behaves.
        auto w = std::make_unique<j5w::frmSDI>(ctx, line.profile);
        // For example, the first entry gives "ESTD, <modelType>,0,KPZ, 5205, 1,0.0,00,
        // 0,115200,N,8,1,,0,".
        const QString settings = QStringLiteral("ESTD, %1,0,%2, %3, 1,0.0,00, 0,115200,N,8,1,,0,")
                                     .arg(line.profile.modelType)
                                     .arg(line.model)
                                     .arg(line.firmware);
        // A failed load stops the test, and the failure names the program.
        ASSERT_TRUE(w->Form_Load({program, settings})) << qPrintable(program);
        w->show();
        check(w.get(), program);
        for (const ParameterWindow p : {ParameterWindow::Option, ParameterWindow::System, ParameterWindow::Transformer})
            checkAndClose(program, [&] { w->runParameterWindow(p, true); });
        // Alarm items run from 1 to 11; those a line lacks (null or hidden) are skipped.
        for (int item = 1; item <= 11; ++item) {
            if (w->mnualm(item) && w->mnualm(item)->isVisible())
                checkAndClose(program, [&] { w->mnualm_Click(item); });
        }
        checkAndClose(program, [&] { w->mnurtx_Click(1); });
        {
            // The block ends the wizard, which holds the window and the flag, before the shared
            // windows are checked and before the window is reset.
            bool active = false;
            j5w::clsTable wizard(w.get(), ctx.cfgLevel, active);
            wizard.nrPoints = 12;
            checkAndClose(program, [&] { wizard.initTable(1); });
        }
        sharedWindows(*w, program);
        // The window is destroyed while ctx still lives; m_ctx is cleared after that, before ctx
        // goes out of scope.
        w.reset();
        m_ctx = nullptr;
    }
}

TEST_F(Gen1Sweep, Krv111Configurator)
{
    const QString program = QStringLiteral("KRVCFG0111");
    ProgramUnderTest identity(program);
    Gen1Context ctx;
    m_ctx = &ctx;
    auto w = std::make_unique<krv111::frmSDI>(ctx);
    // The waits the program makes return at once, so the sweep does not stall on them.
    w->program().wait = [](int) {};
    // Loads the unit with the module, firmware 8211 and protocol 0.9.
    ASSERT_TRUE(w->Form_Load({program, QStringLiteral("ESTD, 4,1,KP with PYRX, 8211, 2,0.9,01, 0,115200,N,8,1,,0,")}));
    w->show();
    check(w.get(), program);
    checkAndClose(program, [&] { w->parameterWindows().showSystem(true); });
    checkAndClose(program, [&] { w->parameterWindows().showOption(true); });
    checkAndClose(program, [&] { w->parameterWindows().showTransformer(true); });
    checkAndClose(program, [&] { w->mnualm_Click(1); });
    checkAndClose(program, [&] { w->mnupyrxs_Click(1); });
    checkAndClose(program, [&] { w->mnurly_Click(1); });
    checkAndClose(program, [&] { w->mnurtx_Click(1); });
    checkAndClose(program, [&] { w->mnutb_Click(3); });
    {
        krv111::clsTable wizard(w.get());
        wizard.points = 12;
        checkAndClose(program, [&] { wizard.tblNumber(0); });
    }
    {
        // The warning is scoped so it is closed before the shared windows are checked.
        krv111::frmlabel2 warning(true, w.get());
        warning.show();
        check(&warning, program);
    }
    sharedWindows(*w, program);
    w.reset();
    m_ctx = nullptr;
}

