#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QTimer;
class UpDown;

// The numeric entry box of every editor: a text box, a spinner and a unit label editing
// one scaled integer. The value is kept scaled (tenths of a degree, microamperes ...) and
// shown divided by Mult. Every entry is checked against the limits; one outside them never
// reaches the value and is reported in a standard sentence. It also shows the record
// sentinels: "NA" (Value reads -3), a red "change" (Value reads -2) and, optionally, a
// blue "default" for a value equal to the lower limit. A value a window fills in from its
// record (setStoredValue) that lies outside the limits is kept as it came: the box shows it
// in purple with the tooltip "kept: <value> <unit>", Value reads it, and it stays until the
// user or the program gives the entry another value.
//
// Set up in this order: Mult, then Min and Max, then Value, Unit, CtrMsg and the flags.
// Max and Min take engineering units (scaled by Mult inside); Value takes scaled units.
// Enabled is the widget's own enabled state (setEnabled also stops the spinner's timer).
class ctrVar : public QWidget
{
    Q_OBJECT
public:
    explicit ctrVar(QWidget* parent = nullptr);
    ~ctrVar() override;

    static constexpr int kValueChange = -2;
    static constexpr int kValueNotApplicable = -3;

    // -2 while ForceChange, else -3 while NotApplicable, else the scaled value. Setting it
    // goes through the range check (an out-of-range value is refused with the message).
    int Value() const;
    void setValue(int scaled);
    // A value the record holds: shown as setValue shows it when within the limits, else kept
    // as it came, with no message.
    void setStoredValue(int scaled);
    // A stored value outside the limits is shown and read as it came.
    bool Kept() const { return m_kept.has_value(); }

    // Text colour as the suite's 24-bit number, red in the low byte.
    qint32 color() const;
    void setColor(qint32 rgbNumber);

    // The value in engineering units; setting it rounds x * Mult and checks the range.
    float RealValue() const;
    void setRealValue(float x);

    float Max() const;
    void setMax(float x);
    float Min() const;
    void setMin(float x);

    bool Locked() const;
    void setLocked(bool locked);
    bool CtrVisible() const;
    void setCtrVisible(bool visible);
    bool NotApplicable() const;
    void setNotApplicable(bool na);
    bool ForceChange() const;
    void setForceChange(bool force);
    bool Default() const;
    void setDefault(bool on);

    // The interior origin of the control (kept for the hosts; it moves nothing).
    float Top() const;
    void setTop(float top);
    float Left() const;
    void setLeft(float left);

    QString CtrMsg() const;
    void setCtrMsg(const QString& text);
    int MaxLength() const;
    void setMaxLength(int length);
    QString Unit() const;
    void setUnit(const QString& text);
    int Mult() const;
    void setMult(int mult);
    QString FormatTxt() const;
    void setFormatTxt(const QString& format);

    // The widest text the box shows: a limit as a number, or the text it shows now. The box is
    // at least as wide as this text needs at its font.
    QString widestText() const;

    // The design-time property store: written in a fixed order; on reading every entry is
    // optional and a malformed one is ignored. Max and Min are stored scaled.
    QList<QPair<QString, QVariant>> writeProperties() const;
    void readProperties(const QVariantMap& bag);

    // The spinner's current step (1, then 10, 100 ... while an arrow is held; 0 after a
    // press that the range check refused) and its parts, for hosts and tests.
    int spinStep() const { return m_step; }
    QLineEdit* Txt_Ctr() const { return m_txt; }
    UpDown* UD_Ctr() const { return m_ud; }
    QLabel* Lbl_Ctr() const { return m_lbl; }
    QTimer* Tmr_Ctr() const { return m_tmr; }

    // The text box's design width in twips (735 below MaxLength 8, else MaxLength x 100 + 150);
    // on screen it is wider where the font needs more room for the widest text (widestText).
    int textWidthTwips() const { return m_textWidthTwips; }

    QSize sizeHint() const override;
    // A layout never squeezes the control below the room its box and unit need.
    QSize minimumSizeHint() const override;

    // The acceleration timer's tick: the step grows tenfold.
    void Tmr_Ctr_Timer();

    // What leaving the box does with text typed into it, without leaving: true when the
    // text was taken (or nothing was typed), false when it was refused with its message and
    // the previous value is shown again. A button of the window that takes no focus runs
    // this before it acts (TypedTextGuard.h).
    bool takeTypedText();

signals:
    // The text differs from the last text seen (typing or redisplay), Enter confirmed an
    // accepted entry, or the box was left after its text changed.
    void Change();
    // Before an out-of-range message is shown; setting *cancel true suppresses the box.
    void offLimits(const QString& msg, bool* cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int effectiveMult() const;
    QString formatScaled(double engineeringValue) const;
    // The scaled value rounded when it lies within the limits.
    std::optional<int> withinLimits(double scaled) const;
    bool rangeCheck(double scaled);
    void refuse(const QString& what);
    // The typed text's value, scaled; none when the text is no number.
    std::optional<double> typedScaledValue() const;
    bool checkTypedText();
    // Whether the typed text would be taken, without a word to the user.
    bool typedTextFits() const;
    bool leaveCheck();
    void setSpinnerValue(int v);
    void spinnerValueChanged();
    void redisplay();
    void showKept();
    void clearKept();
    void showText(const QString& text, const QColor& color);
    void setTextColor(const QColor& color);
    bool textIsSentinelWord() const;
    void layoutControls(bool spinnerShown);
    int textBoxPx() const;
    void fitBox();
    void growToUnit();
    int px(int twips) const;

    void onTextChanged(const QString& text);
    void onKeyPress(QKeyEvent* event, bool* consumed);
    void onFocusIn();
    void onFocusOut(Qt::FocusReason reason);
    void onSpinnerPressed(bool* proceed);
    void onSpinnerStep(int direction);
    void onSpinnerReleased();

    QLineEdit* m_txt = nullptr;
    UpDown* m_ud = nullptr;
    QLabel* m_lbl = nullptr;
    QTimer* m_tmr = nullptr;

    // The spinner's store: value, limits and step, all scaled.
    int m_value = 0;
    int m_min = 0;
    int m_max = 1;
    int m_step = 1;

    int m_mult = 1;
    QString m_format = QStringLiteral("0");
    QString m_ctrMsg = QStringLiteral("Type");
    int m_maxLength = 7;
    bool m_notApplicable = false;
    bool m_forceChange = false;
    bool m_default = false;
    // The stored value outside the limits that the entry keeps.
    std::optional<int> m_kept;
    bool m_ctrVisible = true;
    float m_top = 0;
    float m_left = 0;
    QColor m_color = Qt::black;

    QString m_lastText;
    // The text the control itself put in the box last: anything else was typed.
    QString m_shownText;
    bool m_edited = false;
    bool m_spinnerShown = false;
    int m_textWidthTwips = 735;
    // While the out-of-range box is up, losing the focus to it is no reason to check again.
    bool m_showingMessage = false;
};
