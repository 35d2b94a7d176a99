/*
 * Builds the modal warning shown when no cooling stage is defined. It holds a read-only text of
 * warningText and two buttons. Each button sets noCoolingConfirmed and then accepts, so the caller
 * reads the flag after the dialog returns.
 */
#include "gen1/configurators/krvsys0111/frmlabel2.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krv111 {

QString frmlabel2::warningText()
{
    // The lines end in CR LF. The constructor turns them into LF before it shows them.
    return QStringLiteral("No Cooling Stages Have Been Defined. \r\n"
                          "If the Stelmarin Will NOT Be Controlling Cooling Apparatus, Click the "
                          "\"No Cooling Control\" Button.\r\n"
                          "If the Stelmarin Is Required to Control Cooling Apparatus, Click the "
                          "\"Set Up Cooling Control\" Button.\r\n");
}

frmlabel2::frmlabel2(bool noCoolingAllowed, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlabel2"));
    setWindowTitle(QStringLiteral("WARNING"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Each CR LF pair becomes a single LF, the line end the plain-text box works with.
    Text1->setPlainText(QString(warningText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text1->setFixedSize(560, 84);

    cmdNoCooling = new QPushButton(QStringLiteral("NO COOLING CONTROL"), this);
    cmdNoCooling->setObjectName(QStringLiteral("cmdNoCooling"));
    // When the caller allows no unit without cooling control, this button stays disabled, so
    // setting cooling up is the only way out.
    cmdNoCooling->setEnabled(noCoolingAllowed);
    cmdSetUpCooling = new QPushButton(QStringLiteral("SET UP COOLING CONTROL"), this);
    cmdSetUpCooling->setObjectName(QStringLiteral("cmdSetUpCooling"));
    // Enter picks set-up, the same answer a window closed without a choice gives.
    cmdSetUpCooling->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNoCooling);
    buttons->addStretch();
    buttons->addWidget(cmdSetUpCooling);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    // A fixed text size together with SetFixedSize keeps the dialog at one size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both buttons accept, and only noCoolingConfirmed tells the two apart.
    connect(cmdNoCooling, &QPushButton::clicked, this, [this] {
        noCoolingConfirmed = true;
        accept();
    });
    connect(cmdSetUpCooling, &QPushButton::clicked, this, [this] {
        noCoolingConfirmed = false;
        accept();
    });
}

} // namespace krv111
