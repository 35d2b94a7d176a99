/*
 * Builds the analog retransmit editor window and the wrapper that loads, binds and shapes one
 * output. The window has a column of source options and Zero Scale and Full Scale groups, each
 * with a µA current box and a reference box whose unit label stays hidden until a source is
 * chosen. Choosing a source sets that unit to A or °C, and each text box selects its whole text
 * when it gains focus. clsRtx::open stores the opening, fills the controls and binds them to the E
 * fields of output n. showform first shows the window, then relabels and hides sources by
 * rtxLayout for the current source, falling back to rtxFallBackValues() when the layout asks for
 * it.
 */
#include "gen1/configurators/krvsys0111/RtxEditor.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krv111 {

frmRtx::frmRtx() : EditorWindow(QStringLiteral("frmRtx"), QStringLiteral("Analog Retransmit Setup"))
{
    A_title->setObjectName(QStringLiteral("R_title"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(A_title);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    QGroupBox* source = editorFrame(this, "Frame_source", "Source");
    const auto& captions = rtxDesignCaptions();
    // The returned buttons are copied into ch in caption order, and a click on button k runs
    // sourceClicked(k).
    const auto sources = optionColumn(source, "ch", {captions.begin(), captions.end()}, [this](int k) { sourceClicked(k); });
    std::copy(sources.begin(), sources.end(), ch.begin());
    // Options 13 and 14 start hidden; showform later sets every option's visibility from the
    // layout.
    ch[13]->hide();
    ch[14]->hide();
    columns->addWidget(source);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // Each call builds one scale group: the current box with its fixed µA label in row 0, and the
    // reference box with its hidden unit label in row 1. It also stores the boxes and the label
    // through the references.
    const auto scale = [this, right](const char* frameName, const char* caption, const char* iName, const char* tName,
                                     QLineEdit*& current, QLineEdit*& reference, QLabel*& unit) {
        QGroupBox* f = editorFrame(this, frameName, caption);
        auto* g = new QGridLayout(f);
        const auto box = [&](const char* name, int length) {
            auto* e = new QLineEdit(f);
            e->setObjectName(QString::fromLatin1(name));
            e->setMaxLength(length);
            e->setAlignment(Qt::AlignCenter);
            e->setFixedWidth(80);
            // Every box gets the filter, so each one selects its text on focus.
            e->installEventFilter(this);
            return e;
        };
        current = box(iName, 6);
        reference = box(tName, 7);
        unit = new QLabel(f);
        unit->setObjectName(QString::fromLatin1(tName) + QStringLiteral("_unit"));
        unit->hide();
        g->addWidget(current, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("µA"), f), 0, 1);
        g->addWidget(reference, 1, 0);
        g->addWidget(unit, 1, 1);
        right->addWidget(f);
    };
    scale("Frame_zero", "Zero Scale", "Zero_I", "Zero_T", Zero_I, Zero_T, ZeroUnit);
    scale("Frame_full", "Full Scale", "Full_I", "Full_T", Full_I, Full_T, FullUnit);
    right->addStretch();
    addButtons(top);
}

void frmRtx::sourceClicked(int k)
{
    // Current sources give "A" and every other source gives "°C"; both labels are always given the
    // same text.
    const QString unit = isCurrentSource(k) ? QStringLiteral("A") : QStringLiteral("°C");
    for (QLabel* l : {ZeroUnit, FullUnit}) {
        l->setText(unit);
        l->show();
    }
}

bool frmRtx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return EditorWindow::eventFilter(watched, event);
}

clsRtx::clsRtx(QObject* owner) : ItemEditor(new frmRtx, owner) { m_form = static_cast<frmRtx*>(window()); }

void clsRtx::open(int n, const RtxOpening& opening)
{
    m_opening = opening;
    // The controls are filled before any binding is made.
    setValues(opening.values);
    const QChar e = QLatin1Char('E');
    // Output n owns five E fields starting at 5(n-1)+1. For example, n = 2 gives source field 6,
    // Zero_I 7, Full_I 8, Zero_T 9 and Full_T 10.
    const int first = 5 * (n - 1) + 1;
    fields.bindEach(m_form->ch, {{e, first}});
    const std::array<QLineEdit*, 4> boxes{m_form->Zero_I, m_form->Full_I, m_form->Zero_T, m_form->Full_T};
    for (int k = 0; k < 4; ++k)
        fields.bind(boxes[k], {{e, first + 1 + k}});
}

void clsRtx::setRsource(int source)
{
    // An out-of-range source is ignored, and the previous option stays checked.
    if (source < 0 || source >= kRtxSources)
        return;
    m_form->ch[source]->setChecked(true);
    // This is called directly so the unit labels follow the source even when the button was
    // already checked.
    m_form->sourceClicked(source);
}

int clsRtx::rsource() const
{
    // Option 13 is tested first, then 0 to 12, then 14, and the first checked one is returned. If
    // none is checked, the result is 0.
    for (int k : {13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        if (m_form->ch[k]->isChecked())
            return k;
    return 0;
}

RtxValues clsRtx::values() const
{
    return {rsource(), m_form->Zero_I->text(), m_form->Full_I->text(), m_form->Zero_T->text(), m_form->Full_T->text()};
}

void clsRtx::setValues(const RtxValues& v)
{
    setRsource(v.source);
    m_form->Zero_I->setText(v.zeroI);
    m_form->Full_I->setText(v.fullI);
    m_form->Zero_T->setText(v.zeroT);
    m_form->Full_T->setText(v.fullT);
}

void clsRtx::showform(bool show, QWidget* ownerWindow, const ChannelTitles& titles)
{
    if (!show)
        return;
    showWindow(ownerWindow);
    // The layout is worked out from a copy of the opening that carries the source now chosen, so
    // an unsaved choice decides it.
    RtxOpening now = m_opening;
    now.values.source = rsource();
    const RtxLayout layout = rtxLayout(now, titles);
    for (int k = 0; k < kRtxSources; ++k) {
        m_form->ch[k]->setText(layout.caption[k]);
        m_form->ch[k]->setVisible(layout.visible[k]);
    }
    // sourceUnshown() reports this flag. On fall back, all five values are replaced, not only the
    // source.
    m_fellBack = layout.fallBack;
    if (layout.fallBack)
        setValues(rtxFallBackValues());
    // The window is resized after the options' visibility has changed.
    m_form->adjustSize();
}

} // namespace krv111
