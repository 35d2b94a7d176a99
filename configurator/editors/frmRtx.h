#pragma once
// The retransmit editor: the measured value an analog output reproduces (its source), the
// loop currents at zero and full scale and the readings of the source they stand for; and,
// read only, the output's calibration coefficients. The source decides the readings' unit
// and limits; choosing a source starts the loop at 4 and 20 mA.
#include "configurator/editors/ItemEditorWindow.h"
#include "configurator/editors/RecordWriteBack.h"

#include <array>

class QButtonGroup;
class QRadioButton;
class ctrVar;

constexpr int kRtxSourceOptions = 22;   // SourceCode 0..12 and 21 (None); 13..20 are not offered

class frmRtx : public ItemEditorWindow
{
    Q_OBJECT
public:
    frmRtx(ItemEditorHost& host, QWidget* parent);

    // The source of the previous source rule; -1 after loading.
    int lastSource = -1;

    void updateControls() override;
    QString lossMessage() const override;

    // Output n's zero (0) or full (1) scale current, as a record field.
    static CfgFieldChange loopCurrentField(int output, int index);
    // The field of an output's zero (index 0) or full reference reading, as a change names it.
    static CfgFieldChange readingField(int output, int index);
    // The source option chosen, which writes the output's word: a word that came in a text a Send
    // cannot carry is marked on it.
    QList<CodeControl> codeControls(int output) const;

    // The first selected source option among 0..12, else None.
    int selectedSource() const;

    // Captions, visibility and enabled state of the source options from the record.
    void showSourceOptions(const QStringList& sourceNames);

    // The source rule: a click on a source option, and the stored source when filling.
    void optSource_Click(int index);

    // optSource[i] exists for i = 0..12 and 21.
    std::array<QRadioButton*, kRtxSourceOptions> optSource{};
    QGroupBox* frSource = nullptr;
    QGroupBox* frZero = nullptr;
    QGroupBox* frFull = nullptr;
    QGroupBox* frCalib = nullptr;
    // [0] zero scale, [1] full scale.
    std::array<ctrVar*, 2> vcUa{};
    std::array<ctrVar*, 2> vcRead{};
    std::array<QLabel*, 2> lblFactorName{};
    std::array<QLabel*, 2> lblCalib{};

protected:
    QList<int> listedItems() const override;
    QString listRow(int item) const override;
    void afterRestore() override;

private:
    void buildControls();
    void placeSourceColumns();
    void selectSource(int source);
    void applyReferenceScale(int index);
    void resetLoopCurrents();
    void setLoopCurrents(qint16 zero, qint16 full);
    // The zero-scale current stays at least 1 uA below the full-scale current.
    void vcUa_Change(int index);
    void showCoefficients(const RtxCfg& output);

    QButtonGroup* m_sources = nullptr;
};
