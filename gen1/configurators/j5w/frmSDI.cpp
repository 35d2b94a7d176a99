#include "gen1/configurators/j5w/frmSDI.h"

#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "gen1/configurators/j5w/frmTrans.h"

#include <QDir>
#include <QMenu>

namespace j5w {

namespace {
// The title is the frame's from its construction on (caption, boxes, terminal tag).
Gen1Context& titled(Gen1Context& ctx, const QString& title)
{
    ctx.programTitle = title;
    return ctx;
}
} // namespace

frmSDI::frmSDI(Gen1Context& ctx, LineProfile profile, QWidget* parent)
    : Gen1ConfigWindow(titled(ctx, profile.programTitle), profile.description, parent), m_profile(std::move(profile))
{
    setObjectName(QStringLiteral("frmSDI"));
    buildCommunicationMenu();
    buildParametersMenu();
}

void frmSDI::buildCommunicationMenu()
{
    auto* menu = new QMenu(QStringLiteral("&Communication"), this);
    menu->setObjectName(QStringLiteral("mnuComm"));
    const auto item = [&](QMenu* in, const QString& text, const QString& name) {
        QAction* a = in->addAction(text);
        a->setObjectName(name);
        return a;
    };
    QAction* retrieve = item(menu, QStringLiteral("&Retrieve Data"), QStringLiteral("mnurd"));
    connect(retrieve, &QAction::triggered, this, &frmSDI::mnurd_Click);
    m_commItems << retrieve << item(menu, QStringLiteral("&Send Data"), QStringLiteral("mnuwd"))
                << item(menu, QStringLiteral("&Set Time"), QStringLiteral("mnust"));
    if (m_profile.tableSubmenu) {
        QMenu* tables = menu->addMenu(QStringLiteral("RTD &Table Calibration "));
        tables->menuAction()->setObjectName(QStringLiteral("mnutbl"));
        for (int i = 0; i < m_profile.rtdTables.size(); ++i)
            m_tableItems << item(tables, m_profile.rtdTables.at(i), QStringLiteral("mnutb_%1").arg(i));
        m_commItems << tables->menuAction();
    } else {
        m_commItems << item(menu, m_profile.rtdTables.value(0), QStringLiteral("mnutbl"));
    }
    for (QAction* a : m_commItems)
        a->setEnabled(false);
    insertProgramMenu(menu);
}

void frmSDI::buildParametersMenu()
{
    auto* menu = new QMenu(QStringLiteral("Stelmarin &Parameters"), this);
    menu->setObjectName(QStringLiteral("mnuPars"));
    const struct
    {
        const char* text;
        const char* name;
        ParameterWindow window;
    } windows[] = {
        {"&Alarm/Retransmit Option", "mnuopt", ParameterWindow::Option},
        {"&System", "mnusys", ParameterWindow::System},
        {"&Transformer", "mnutrans", ParameterWindow::Transformer},
    };
    for (const auto& w : windows) {
        if (w.window == ParameterWindow::Transformer && !m_profile.transformerWindow)
            continue;
        QAction* a = menu->addAction(QString::fromLatin1(w.text));
        a->setObjectName(QString::fromLatin1(w.name));
        const ParameterWindow which = w.window;
        connect(a, &QAction::triggered, this, [this, which] {
            if (!exchangeRunning())
                runParameterWindow(which, true);
        });
    }
    m_alarmSeparator = menu->addSeparator();
    m_alarmSeparator->setObjectName(QStringLiteral("mnupspa1"));
    for (int item = 1; item <= 11; ++item) {
        const QString text = item == 7 ? QStringLiteral("Alarm 7 (AUX)") : QStringLiteral("Alarm %1").arg(item + item / 8);
        m_alarmItems[item] = menu->addAction(text);
        m_alarmItems[item]->setObjectName(QStringLiteral("mnualm_%1").arg(item));
    }
    m_rtxSeparator = menu->addSeparator();
    m_rtxSeparator->setObjectName(QStringLiteral("mnupspa2"));
    for (int item = 1; item <= 3; ++item) {
        m_rtxItems[item] = menu->addAction(QStringLiteral("Retransmit %1").arg(item));
        m_rtxItems[item]->setObjectName(QStringLiteral("mnurtx_%1").arg(item));
    }
    insertProgramMenu(menu);
}

bool frmSDI::Form_Load(const QStringList& arguments)
{
    setErrorBoxTitle(m_ctx.programTitle);
    if (!mainFormLoad(m_ctx, arguments))
        return false;
    updateMenu();
    m_ctx.cfgLevel = static_cast<qint16>(m_profile.levelFor(m_ctx.unit.firmware));
    pvHourly = m_profile.pvHourlyFor(m_ctx.unit.firmware);
    FileNew(true);
    showForms = true;
    if (m_profile.titleNamesModel) {
        m_ctx.programTitle += QStringLiteral(" (") + m_ctx.modelNames.value(m_ctx.unit.modelType) + QStringLiteral(" model)");
        setErrorBoxTitle(m_ctx.programTitle);
    }
    // Untitled, the defaults as the saved copy, nothing modified.
    document().setUntitled();
    QDir::setCurrent(getPathUser());
    mn1 = -1;
    if (m_ctx.terminal)
        m_ctx.terminal->setTag(m_ctx.programTitle);
    m_ctx.commLink.logRx = true;
    m_ctx.commLink.logTx = true;
    if (m_ctx.commLink.connected)
        mnurd_Click();
    return true;
}

void frmSDI::updateMenu()
{
    for (QAction* a : m_commItems)
        a->setEnabled(m_ctx.commLink.connected);
    const int tables = m_profile.tablesFor(m_ctx.unit.modelType);
    for (int i = 0; i < m_tableItems.size(); ++i)
        m_tableItems.at(i)->setEnabled(i < tables);
}

void frmSDI::FileNew(bool defaults)
{
    if (defaults) {
        m_ctx.note.dataString.setText(m_profile.defaultDataString(m_ctx.cfgLevel));
        m_ctx.note.settingList.setText(m_profile.defaultSettingList(m_ctx.cfgLevel));
        document().setUntitled();
    }
    showForms = false;
    for (ParameterWindow window : m_profile.fileNewOrder)
        runParameterWindow(window, false);
    showForms = true;
}

void frmSDI::runParameterWindow(ParameterWindow window, bool shown)
{
    std::unique_ptr<ParameterDialog> dialog;
    switch (window) {
    case ParameterWindow::Option:
        dialog = std::make_unique<frmOption>(*this);
        break;
    case ParameterWindow::System:
        if (m_profile.systemWindow == SystemWindowKind::Sys9)
            dialog = std::make_unique<frmSys9>(*this);
        else
            dialog = std::make_unique<frmSys8>(*this);
        break;
    case ParameterWindow::Transformer:
        dialog = std::make_unique<frmTrans>(*this);
        break;
    }
    if (shown)
        dialog->exec();
    else
        dialog->unloadSilently();
}

void frmSDI::showParameterItems(const EnableMenus& menus)
{
    for (int item = 1; item <= 11; ++item)
        m_alarmItems[item]->setVisible(menus.alarmItem[item]);
    for (int item = 1; item <= 3; ++item)
        m_rtxItems[item]->setVisible(menus.rtxItem[item]);
    m_alarmSeparator->setVisible(menus.alarmSeparator);
    m_rtxSeparator->setVisible(menus.rtxSeparator);
}

void frmSDI::mnurd_Click()
{
    if (exchangeRunning())
        return;
}

} // namespace j5w
