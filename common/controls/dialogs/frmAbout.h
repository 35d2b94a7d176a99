#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
struct ProgramSettings;

// What the About window shows; the program's branding step prepares the texts.
struct AboutTexts
{
    QString programTitle;     // "Stelmarin Configuration"
    QString versionCaption;   // title, CR LF, "Version ..." and the user level letter
    QString descriptionText;
    QString companyText;      // lines joined by CR LF
    QString logoPath;         // "" : "Logo.jpg" in the program's folder
};

// The About window: the program's icon, its logo picture (left out when the file is
// missing or unreadable), the version, description and company texts and one "OK".
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(const AboutTexts& texts, QWidget* parent = nullptr);

    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblDescription() const { return m_lblDescription; }
    QLabel* lblCompany() const { return m_lblCompany; }
    QLabel* picIcon() const { return m_picIcon; }
    QLabel* picLogo() const { return m_picLogo; }
    QPushButton* butOk() const { return m_butOk; }
    bool logoShown() const { return m_logoShown; }

private:
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDescription = nullptr;
    QLabel* m_lblCompany = nullptr;
    QLabel* m_picIcon = nullptr;
    QLabel* m_picLogo = nullptr;
    QPushButton* m_butOk = nullptr;
    bool m_logoShown = false;
};

// The About window of a program, from its settings and branding (title, version with the
// user level, description, company texts), shown modal.
AboutTexts programAboutTexts(const ProgramSettings& program);
void showAboutWindow(const ProgramSettings& program, QWidget* parent);
