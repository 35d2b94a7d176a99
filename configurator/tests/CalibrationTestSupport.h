#pragma once
// Opening the table calibration windows from the configurator's menu in end-to-end tests.
#include "configurator/clsTableCal.h"
#include "configurator/frmCalib.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QStringList>

namespace sdi {

// The RTD (menu 1) or Pyrx (menu 0) table calibration, after a login with the password; the
// window's status texts are noted in statuses as they change. Null when none opened.
inline frmCalib* openTableCalibration(frmSDI& w, int menu, LoginAnswers& logins, const QString& password,
                                      QStringList& statuses)
{
    logins.start({password});
    w.mnuCalTables[menu]->trigger();
    logins.stop();
    clsTableCal* wrapper = menu == 1 ? static_cast<clsTableCal*>(w.tblRtdCal()) : w.tblPyrxCal();
    frmCalib* c = wrapper ? wrapper->window() : nullptr;
    if (c)
        QObject::connect(c->txtStatus, &QPlainTextEdit::textChanged, c,
                         [&statuses, c] { statuses << c->txtStatus->toPlainText(); });
    return c;
}

} // namespace sdi
