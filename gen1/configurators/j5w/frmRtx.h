#pragma once
// "Analog Retransmit Setup": the retransmit editor's window (frmRtx) and its wrapper (clsRtx),
// built like the alarm editor.
#include "gen1/configurators/j5w/EditorWindow.h"
#include "gen1/configurators/j5w/RtxGroup.h"

#include <QObject>
#include <QPointer>

class QLabel;

namespace j5w {

class frmRtx : public EditorWindow
{
    Q_OBJECT
public:
    // options: the source options' captions in index order. A stored source without an option
    // shows no option, the frame marked with the stored code.
    frmRtx(QWidget* owner, const QStringList& options);

    // The entries as the properties read them (the boxes rewritten in their formats).
    RtxValues values();
    void setValues(const RtxValues& v);
    void applyLayout(const QList<SourceOffer>& offered);

    QString fmtS = QStringLiteral("0.0");
    QButtonGroup* source = nullptr;
    QGroupBox* R_source = nullptr;
    QLineEdit* Zero_I = nullptr;
    QLineEdit* Full_I = nullptr;
    QLineEdit* Zero_T = nullptr;
    QLineEdit* Full_T = nullptr;
    QLabel* lblZeroT = nullptr;
    QLabel* lblFullT = nullptr;

private:
    void showSource(int option);
    qint32 m_storedCode = 0;
};

class clsRtx : public EditorWrapper
{
    Q_OBJECT
public:
    clsRtx(QWidget* owner, const LineProfile& profile);

    frmRtx* window() const { return static_cast<frmRtx*>(m_window.data()); }
    RtxValues values() { return window()->values(); }
    void setValues(const RtxValues& v) { window()->setValues(v); }
    void setRtxTitle(const QList<std::pair<QString, int>>& visibleItems, const QString& title);
    void setShowForm(bool show, const QList<SourceOffer>& offered);
};

} // namespace j5w
