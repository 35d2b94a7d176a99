/*
 * The About dialog, built from AboutTexts: an icon, an optional logo picture, three wrapped
 * plain-text labels and an OK button. programAboutTexts fills the texts from the program's
 * settings, and showAboutWindow shows the dialog modally with them. The accessors expose the
 * widgets and whether the logo was loaded.
 */
#include "common/controls/dialogs/frmAbout.h"

#include "common/platform/AppIdentity.h"
#include "common/record/ProgramSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString displayLines(QString text)
{
    // The texts separate their lines with CR LF; they are reduced to LF line breaks for the label.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QLabel* textLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(displayLines(text), parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);   // branding texts are never markup
    l->setWordWrap(true);
    return l;
}
} // namespace

frmAbout::frmAbout(const AboutTexts& texts, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About ") + texts.programTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The program's own icon (its resource icon 100 is the window icon of the application).
    m_picIcon = new QLabel(this);
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_picIcon->setPixmap(icon.pixmap(32, 32));

    m_picLogo = new QLabel(this);
    m_picLogo->setObjectName(QStringLiteral("picLogo"));
    // An empty logoPath means Logo.jpg in the program's folder.
    const QString logoPath = texts.logoPath.isEmpty() ? programFolder() + QStringLiteral("/Logo.jpg") : texts.logoPath;
    QImageReader reader(logoPath);
    const QImage logo = reader.read();
    // A missing or unreadable file gives a null image. The label is then hidden and takes no room
    // in the layout.
    m_logoShown = !logo.isNull();
    if (m_logoShown)
        m_picLogo->setPixmap(QPixmap::fromImage(logo));
    m_picLogo->setVisible(m_logoShown);

    m_lblVersion = textLabel(QStringLiteral("lblVersion"), texts.versionCaption, this);
    QFont bold = m_lblVersion->font();
    bold.setBold(true);
    m_lblVersion->setFont(bold);
    m_lblDescription = textLabel(QStringLiteral("lblDescription"), texts.descriptionText, this);
    m_lblCompany = textLabel(QStringLiteral("lblCompany"), texts.companyText, this);

    m_butOk = new QPushButton(QStringLiteral("OK"), this);
    m_butOk->setObjectName(QStringLiteral("butOk"));
    m_butOk->setDefault(true);
    connect(m_butOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(m_picIcon, 0, Qt::AlignTop);
    // Stretch factor 1 lets the version text take the width the icon leaves.
    head->addWidget(m_lblVersion, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_butOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_lblDescription);
    layout->addWidget(m_picLogo, 0, Qt::AlignLeft);
    layout->addWidget(m_lblCompany);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

AboutTexts programAboutTexts(const ProgramSettings& program)
{
    AboutTexts texts;
    texts.programTitle = program.oem.programTitle;
    // The version caption comes from getVersionCaption. logoPath stays empty, so the default file
    // is used.
    texts.versionCaption = getVersionCaption(program);
    texts.descriptionText = program.oem.descriptionText;
    texts.companyText = program.oem.companyText;
    return texts;
}

void showAboutWindow(const ProgramSettings& program, QWidget* parent)
{
    frmAbout about(programAboutTexts(program), parent);
    // exec blocks until OK is pressed or the window is closed, and the dialog is destroyed on
    // return.
    about.exec();
}
