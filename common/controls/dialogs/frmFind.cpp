/*
 * A modeless Find dialog that edits a FindState shared with the program and searches its text view
 * through findIt. The text box, case box and direction buttons write into the state as they
 * change. showFind fills the box and shows the dialog, while butFind_Click and findNext run the
 * search. Cancel and Escape only hide the dialog, so the state and the window remain for the next
 * search.
 */
#include "common/controls/dialogs/frmFind.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmFind::frmFind(FindState& state, QWidget* view, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_view(view)
{
    setWindowTitle(QStringLiteral("Find"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The dialog is modeless so the user can keep working in the view while it is open.
    setModal(false);

    m_txtFind = new QLineEdit(this);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    m_txtFind->setToolTip(QStringLiteral("Text to Find"));
    m_lblFind = new QLabel(this);
    m_lblFind->setObjectName(QStringLiteral("lblFind"));
    m_lblFind->setBuddy(m_txtFind);
    // The label stays hidden until setPrompt gives it a caption.
    m_lblFind->hide();
    m_chkCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    m_chkCase->setObjectName(QStringLiteral("chkCase"));
    m_chkCase->setToolTip(QStringLiteral("Case Sensitivity"));

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_optDirection[0] = new QRadioButton(QStringLiteral("&Up"), direction);
    m_optDirection[0]->setObjectName(QStringLiteral("optDirection0"));
    m_optDirection[0]->setToolTip(QStringLiteral("Search to Beginning of Document"));
    m_optDirection[1] = new QRadioButton(QStringLiteral("&Down"), direction);
    m_optDirection[1]->setObjectName(QStringLiteral("optDirection1"));
    m_optDirection[1]->setToolTip(QStringLiteral("Search to End of Document"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_optDirection[0], kFindUp);
    group->addButton(m_optDirection[1], kFindDown);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_optDirection[0]);
    dirLayout->addWidget(m_optDirection[1]);

    m_butFind = new QPushButton(QStringLiteral("&Find"), this);
    m_butFind->setObjectName(QStringLiteral("butFind"));
    m_butFind->setToolTip(QStringLiteral("Start Search"));
    m_butFind->setDefault(true);
    m_butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_butCancel->setObjectName(QStringLiteral("butCancel"));
    m_butCancel->setToolTip(QStringLiteral("Return to Notepad"));
    // Cancel is not auto-default, so Enter in the text box presses Find.
    m_butCancel->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(m_lblFind);
    search->addWidget(m_txtFind, 1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(search, 0, 0, 1, 2);
    grid->addWidget(m_butFind, 0, 2);
    grid->addWidget(m_chkCase, 1, 0);
    grid->addWidget(direction, 1, 1);
    grid->addWidget(m_butCancel, 1, 2, Qt::AlignTop);

    connect(m_txtFind, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Any edit marks the next search as new, so findIt starts at the caret instead of one
        // character past the last match.
        m_state.findTextChanged = true;
        m_butFind->setEnabled(!text.isEmpty());
    });
    connect(m_chkCase, &QCheckBox::toggled, this, [this](bool on) { m_state.matchCase = on; });
    // The button ids are kFindUp and kFindDown, so the id is stored directly as the direction.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_state.findDirection = id; });
    connect(m_butFind, &QPushButton::clicked, this, &frmFind::butFind_Click);
    connect(m_butCancel, &QPushButton::clicked, this, &frmFind::butCancel_Click);

    loadState();
}

void frmFind::setPrompt(const QString& caption)
{
    m_lblFind->setText(caption);
    m_lblFind->setVisible(!caption.isEmpty());
}

void frmFind::loadState()
{
    // Find stays disabled until the box holds text.
    m_butFind->setEnabled(false);
    // Any value other than kFindUp checks Down.
    m_optDirection[m_state.findDirection == kFindUp ? 0 : 1]->setChecked(true);
}

void frmFind::showFind()
{
    loadState();
    const QString selected = findViewSelectedText(m_view);
    const bool wasMatchCase = m_state.matchCase;
    // The box's textChanged handler sets findTextChanged and enables Find, but setText emits
    // nothing when the text is unchanged, which is why the next two lines exist.
    m_txtFind->setText(selected.isEmpty() ? m_state.findText : selected);
    m_butFind->setEnabled(!m_txtFind->text().isEmpty());
    m_state.findTextChanged = true;   // also when the text is the one already in the box
    // This sets the box from the saved state; its toggled handler writes the same value back.
    m_chkCase->setChecked(wasMatchCase);
    show();
    raise();
    activateWindow();
    m_txtFind->setFocus();
    m_txtFind->selectAll();
}

void frmFind::findNext()
{
    // With an empty search text the dialog opens instead of searching.
    if (!m_state.findText.isEmpty())
        findIt(m_view, m_state);
    else
        showFind();
}

void frmFind::butFind_Click()
{
    // Only Find and Cancel copy the box into the state; typing alone leaves findText as it was.
    m_state.findText = m_txtFind->text();
    findIt(m_view, m_state);
}

void frmFind::butCancel_Click()
{
    m_state.findText = m_txtFind->text();
    m_state.matchCase = m_chkCase->isChecked();
    // The dialog is hidden, not closed, so the object and its state remain for findNext and the
    // next showFind.
    hide();
}

void frmFind::reject()
{
    // Escape and the window's close button reach reject. Routing them to Cancel saves the text and
    // the case choice and hides the dialog.
    butCancel_Click();
}
