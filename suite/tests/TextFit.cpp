#include "suite/tests/TextFit.h"

#include "common/controls/entry/UpDown.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/window/CaptionRoom.h"
#include "common/controls/window/ScrollingPage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Rows and columns of a list or grid looked at (the rest repeats what they show).
constexpr int kMostRows = 400;
constexpr int kMostColumns = 60;

QString plain(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

class Checker
{
public:
    Checker(QWidget* window, const QString& name) : m_window(window), m_name(name) {}

    void checkAll()
    {
        checkTitle();
        checkVisibleWidgets();
        // Every page of a tabbed or stacked part: the pages not on top are not laid out.
        const QList<QStackedWidget*> stacks = m_window->findChildren<QStackedWidget*>();
        for (QStackedWidget* stack : stacks) {
            if (stack->window() != m_window || !stack->isVisibleTo(m_window))
                continue;
            auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
            const int current = tabs ? tabs->currentIndex() : stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                if (i == current || (tabs && !tabs->isTabVisible(i)))
                    continue;
                if (tabs)
                    tabs->setCurrentIndex(i);
                else
                    stack->setCurrentIndex(i);
                settle();
                checkVisibleWidgets();
                savePicture(QStringLiteral("page%1").arg(i));
            }
            if (tabs)
                tabs->setCurrentIndex(current);
            else
                stack->setCurrentIndex(current);
            settle();
        }
    }

    // The window on the screen it opened on, where a window manager keeps it: moved (not
    // resized) so that as much of it as the screen holds lies on it, from the screen's left
    // and top edges. Its minimum size must fit the screen's room, and the centre of every
    // visible control must lie on the screen, or in a scrolling part that brings it into
    // view; no control may cover another. Every page of a tabbed part is looked at.
    void checkOnScreen(const QRect& room)
    {
        const QString on = QStringLiteral("on a %1 x %2 screen").arg(room.width()).arg(room.height());
        const QSize minimum = effectiveMinimum();
        if (minimum.width() > room.width() || minimum.height() > room.height()) {
            m_problems << QStringLiteral("%1: its minimum size %2 x %3 does not fit %4")
                              .arg(m_name).arg(minimum.width()).arg(minimum.height()).arg(on);
        }
        const QRect frame = m_window->frameGeometry();
        const auto kept = [](int at, int size, int low, int roomSize) {
            return std::max(low, std::min(at, low + roomSize - size));
        };
        const QPoint placed(kept(frame.x(), frame.width(), room.x(), room.width()),
                            kept(frame.y(), frame.height(), room.y(), room.height()));
        // Where a point of the window lies on the screen once the window manager placed it.
        const QPoint shift = placed - frame.topLeft() + m_window->geometry().topLeft();
        const auto checkPage = [&] {
            forEachControlInSight([&](QWidget* w, const QPoint& centre, bool cutOff) {
                const QPoint at = centre + shift;
                if (cutOff || !room.contains(at)) {
                    report(w, controlText(w),
                           QStringLiteral("centre lies at (%1, %2), off the window of %3 x %4 %5")
                               .arg(at.x()).arg(at.y()).arg(m_window->width()).arg(m_window->height()).arg(on));
                }
            });
            checkReachable();
        };
        onEveryTabPage(checkPage);
    }

    // The window as it opened, where the screen's area gives it `room` inside its frame: a
    // scrolling part of it that holds more than it shows has the window as large as the
    // room allows in that direction (a window that fits its content on the screen opens
    // whole), and the window lies on the screen where its minimum size lets it, its caption
    // buttons in reach. Every page of a tabbed part is looked at.
    void checkOpening(const QRect& area, const QSize& room)
    {
        const QString on = QStringLiteral("on a %1 x %2 screen").arg(area.width()).arg(area.height());
        const QSize minimum = effectiveMinimum();
        const QRect frame = m_window->frameGeometry();
        if (minimum.width() <= room.width() && minimum.height() <= room.height() && !area.contains(frame)) {
            m_problems << QStringLiteral("%1: opens at (%2, %3), %4 x %5, past the edge of the screen's area %6")
                              .arg(m_name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(on);
        }
        onEveryTabPage([&] {
            for (QScrollArea* view : m_window->findChildren<QScrollArea*>()) {
                if (view->window() != m_window || !view->isVisible() || !view->widget())
                    continue;
                const QSize content = view->widget()->size();
                const QSize shown = view->viewport()->size();
                const bool wide = content.width() > shown.width() && m_window->width() < room.width();
                const bool tall = content.height() > shown.height() && m_window->height() < room.height();
                if (wide || tall) {
                    report(view, QString(),
                           QStringLiteral("shows %1 x %2 px of its %3 x %4 px in a window of %5 x %6 px, where the "
                                          "screen has room for more %7")
                               .arg(shown.width()).arg(shown.height()).arg(content.width()).arg(content.height())
                               .arg(m_window->width()).arg(m_window->height()).arg(on));
                }
            }
        });
    }

    // The window made as small as it lets itself be: the centre of every visible control lies
    // in the window, or in a scrolling part that brings it into view. The window gets its
    // size back after.
    void checkAtMinimumSize()
    {
        const QSize before = m_window->size();
        const QSize minimum = effectiveMinimum();
        m_window->resize(minimum);
        settle();
        const QString at = QStringLiteral("at the window's minimum size of %1 x %2")
                               .arg(m_window->width()).arg(m_window->height());
        onEveryTabPage([&] {
            forEachControlInSight([&](QWidget* w, const QPoint& centre, bool cutOff) {
                if (cutOff || !m_window->rect().contains(centre))
                    report(w, controlText(w), QStringLiteral("centre lies off the window %1").arg(at));
            });
        });
        m_window->resize(before);
        settle();
    }

    QStringList problems() const { return m_problems; }

    // Each visible control whose centre no scrolling part holds out of sight, with its centre
    // in the window's coordinates and whether a widget that holds it cuts the centre off.
    void forEachControlInSight(const std::function<void(QWidget*, const QPoint&, bool)>& check)
    {
        for (QWidget* w : m_window->findChildren<QWidget*>()) {
            if (w->window() != m_window || !isControl(w) || !w->isVisible() || w->width() <= 0 || w->height() <= 0
                || isPartOfControl(w))
                continue;
            const QPoint centre = w->rect().center();
            const Reach reach = reachOf(w, centre);
            if (reach != Reach::ScrolledAway)
                check(w, w->mapTo(m_window, centre), reach == Reach::CutOff);
        }
    }

    // The keyboard leaves every grid and list of the window that takes the focus: Tab,
    // Shift+Tab and Ctrl+Tab each move the focus out of it (Ctrl+Tab by turning the page of
    // the tabbed part it stands on), and Tab from it reaches every button of its page.
    void checkKeyboard()
    {
        const QList<QTabWidget*> tabbed = m_window->findChildren<QTabWidget*>();
        const QList<int> start = currentPages(tabbed);
        onEveryTabPage([&] {
            for (QAbstractItemView* view : m_window->findChildren<QAbstractItemView*>()) {
                if (view->window() != m_window || !view->isVisible() || !view->isEnabled()
                    || !(view->focusPolicy() & Qt::ClickFocus) || isPartOfControl(view))
                    continue;
                const QList<int> before = currentPages(tabbed);
                const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; const char* name; } keys[] = {
                    {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                    {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
                };
                for (const auto& k : keys) {
                    view->setFocus(Qt::MouseFocusReason);
                    settle();
                    QTest::keyClick(view, k.key, k.modifiers);
                    settle();
                    if (m_window->focusWidget() == view && view->isVisible())
                        report(view, QString(), QStringLiteral("keeps the focus when %1 is pressed").arg(QLatin1String(k.name)));
                    restorePages(tabbed, before);
                }
                QSet<QWidget*> reached;
                view->setFocus(Qt::MouseFocusReason);
                settle();
                const int presses = int(m_window->findChildren<QWidget*>().size());
                for (int i = 0; i < presses; ++i) {
                    QWidget* focus = m_window->focusWidget();
                    QTest::keyClick(focus ? focus : m_window, Qt::Key_Tab);
                    reached.insert(m_window->focusWidget());
                }
                restorePages(tabbed, before);
                QWidget* page = pageOf(view);
                for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                    if (!button->isVisible() || !button->isEnabled() || !(button->focusPolicy() & Qt::TabFocus)
                        || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)
                        || isPartOfControl(button) || reached.contains(button))
                        continue;
                    report(button, button->text(), QStringLiteral("is not reached by Tab from %1").arg(path(view)));
                }
            }
        });
        restorePages(tabbed, start);
    }

    // The smallest the window lets itself be made: its minimum size, or what its layout needs.
    QSize effectiveMinimum() const
    {
        QSize minimum = m_window->minimumSize();
        if (m_window->layout() && m_window->layout()->sizeConstraint() != QLayout::SetNoConstraint)
            minimum = minimum.expandedTo(m_window->minimumSizeHint().boundedTo(m_window->maximumSize()));
        return minimum;
    }

    static QList<int> currentPages(const QList<QTabWidget*>& tabbed)
    {
        QList<int> pages;
        for (const QTabWidget* tabs : tabbed)
            pages << tabs->currentIndex();
        return pages;
    }

    void restorePages(const QList<QTabWidget*>& tabbed, const QList<int>& pages)
    {
        for (int i = 0; i < tabbed.size(); ++i)
            tabbed[i]->setCurrentIndex(pages.at(i));
        settle();
    }

    // The page of a tabbed part a widget stands on, or its window.
    QWidget* pageOf(QWidget* w) const
    {
        for (QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget()) {
            if (qobject_cast<QStackedWidget*>(p->parentWidget()))
                return p;
        }
        return m_window;
    }

    // Runs check on the window as it is, then on every other page of its tabbed parts.
    void onEveryTabPage(const std::function<void()>& check)
    {
        check();
        const QList<QTabWidget*> tabbed = m_window->findChildren<QTabWidget*>();
        for (QTabWidget* tabs : tabbed) {
            if (tabs->window() != m_window || !tabs->isVisible())
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                settle();
                check();
            }
            tabs->setCurrentIndex(current);
            settle();
        }
    }

    // KRV_SWEEP_PICTURES=<folder>: a picture of each page looked at, to see what was checked.
    void savePicture(const QString& page) const
    {
        const QString folder = qEnvironmentVariable("KRV_SWEEP_PICTURES");
        if (folder.isEmpty())
            return;
        QString file = m_name + QLatin1Char('-') + page;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        m_window->grab().save(folder + QLatin1Char('/') + file.left(100) + QStringLiteral(".png"));
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

private:
    // The part of the window a widget's ancestors let it show, in the window's coordinates.
    QRect windowRectOf(const QWidget* w) const
    {
        const QRect shown = shownRect(w);
        return QRect(w->mapTo(m_window, shown.topLeft()), shown.size());
    }

    // The widgets in the order they are painted (a later one paints over an earlier one).
    void paintOrder(QWidget* w, QHash<const QWidget*, int>& order) const
    {
        order.insert(w, int(order.size()));
        for (QObject* child : w->children()) {
            auto* cw = qobject_cast<QWidget*>(child);
            if (cw && !cw->isWindow() && cw->isVisibleTo(m_window))
                paintOrder(cw, order);
        }
    }

    // A widget that covers what lies under it: a control, or a widget that fills its background.
    static bool opaque(const QWidget* w)
    {
        if (w->autoFillBackground())
            return true;
        if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QTabWidget*>(w))
            return false;
        for (QObject* child : w->children()) {
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow() && !cw->isHidden())
                return qobject_cast<const QAbstractScrollArea*>(w) != nullptr;   // a container shows its children
        }
        return true;
    }

    // A text painted over by a later widget that is not its own part.
    void checkCovered()
    {
        QHash<const QWidget*, int> order;
        paintOrder(m_window, order);
        QList<const QWidget*> covers;
        for (auto it = order.constBegin(); it != order.constEnd(); ++it) {
            if (it.key() != m_window && opaque(it.key()))
                covers << it.key();
        }
        for (const ShownText& t : std::as_const(m_texts)) {
            const int mine = order.value(t.widget, -1);
            if (mine < 0 || t.rect.isEmpty())
                continue;
            for (const QWidget* c : covers) {
                if (order.value(c) <= mine || t.widget->isAncestorOf(c) || c->isAncestorOf(t.widget))
                    continue;
                const QRect over = windowRectOf(c) & t.rect;
                if (over.width() > 1 && over.height() > 1) {
                    report(t.widget, t.text, QStringLiteral("is covered by %1 (%2 x %3 px)").arg(path(c)).arg(over.width()).arg(over.height()));
                    break;
                }
            }
        }
        m_texts.clear();
    }

    void checkVisibleWidgets()
    {
        checkTexts();
        checkCovered();
        checkReachable();
    }

    // The controls a user clicks, types into or chooses from.
    static bool isControl(const QWidget* w)
    {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w);
    }

    // A control inside another control (the box of a drop-down list, the arrows of a tab
    // bar, the menu bar's button for the menus it has no room for) is reached through the one
    // that holds it.
    bool isPartOfControl(const QWidget* w) const
    {
        for (const QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget()) {
            if (isControl(p) || qobject_cast<const QMenuBar*>(p))
                return true;
        }
        return false;
    }

    // The points of a control the mouse must reach: its centre, and the middle of its
    // caption (of each tab of a tab bar), in the control's coordinates.
    static QList<QPair<QString, QPoint>> pointsToReach(const QWidget* w)
    {
        QList<QPair<QString, QPoint>> points;
        if (auto* bar = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->isTabVisible(i))
                    points.append({QStringLiteral("tab \"%1\"").arg(plain(bar->tabText(i))), bar->tabRect(i).center()});
            }
            return points;
        }
        points.append({QStringLiteral("centre"), w->rect().center()});
        auto* b = qobject_cast<const QAbstractButton*>(w);
        if (!b || b->text().trimmed().isEmpty())
            return points;
        const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        QRect caption;
        if (auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            caption = QRect(QPoint(0, 0), text);
            caption.moveCenter(QPoint(w->rect().center().x(), w->height() - 3 - text.height() / 2));
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                                                    : QStyle::SE_RadioButtonContents;
            const QRect room = b->style()->subElementRect(contents, &opt, b);
            caption = QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, text, room);
        }
        if (caption.isValid())
            points.append({QStringLiteral("caption"), caption.intersected(w->rect()).center()});
        return points;
    }

    // Every visible control takes the mouse under its centre and its caption: the widget
    // there is the control or a part of it, not a frame, label or control laid over it (a
    // frame takes the press even where it paints nothing). A control disabled now counts
    // too: the state that enables it (OK once something changed) does not move it.
    void checkReachable()
    {
        const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->window() != m_window || !isControl(w) || !w->isVisible() || w->width() <= 0 || w->height() <= 0
                || isPartOfControl(w))
                continue;
            for (const auto& [where, point] : pointsToReach(w)) {
                const Reach reach = reachOf(w, point);
                if (reach == Reach::ScrolledAway)
                    continue;
                if (reach == Reach::CutOff) {
                    report(w, controlText(w), QStringLiteral("%1 is cut off by the frame it stands in").arg(where));
                    break;
                }
                QWidget* under = m_window->childAt(w->mapTo(m_window, point));
                if (under != w && !w->isAncestorOf(under)) {
                    report(w, controlText(w),
                           QStringLiteral("%1 lies under %2, which takes the mouse")
                               .arg(where, under ? QStringLiteral("%1 (%2)").arg(path(under), QString::fromLatin1(under->metaObject()->className()))
                                                 : QStringLiteral("nothing")));
                    break;
                }
            }
        }
    }

    enum class Reach { Shown, ScrolledAway, CutOff };

    // Whether a point of a control is on screen: within each widget that holds it, or out of
    // a scrolling part's sight (it scrolls into view), or cut off by a widget that holds it.
    Reach reachOf(const QWidget* w, const QPoint& point) const
    {
        if (auto* bar = qobject_cast<const QTabBar*>(w); bar && !bar->rect().contains(point))
            return Reach::ScrolledAway;   // a tab beyond the bar's arrows
        if (!w->rect().contains(point))
            return Reach::CutOff;
        QPoint at = point;
        for (const QWidget* p = w; p && p != m_window && !p->isWindow(); p = p->parentWidget()) {
            at = p->mapToParent(at);
            const QWidget* parent = p->parentWidget();
            if (!parent || parent->rect().contains(at))
                continue;
            auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            return area && area->viewport() == parent ? Reach::ScrolledAway : Reach::CutOff;
        }
        return Reach::Shown;
    }

    static QString controlText(const QWidget* w)
    {
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            return b->text();
        if (auto* edit = qobject_cast<const QLineEdit*>(w))
            return edit->displayText();
        if (auto* combo = qobject_cast<const QComboBox*>(w))
            return combo->currentText();
        return QString();
    }

    void checkTexts()
    {
        QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->window() != m_window || !w->isVisibleTo(m_window) || w->width() <= 0 || w->height() <= 0)
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                checkLabel(label);
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                checkIndicatorButton(box, QStyle::SE_CheckBoxContents);
            else if (auto* option = qobject_cast<QRadioButton*>(w))
                checkIndicatorButton(option, QStyle::SE_RadioButtonContents);
            else if (auto* push = qobject_cast<QPushButton*>(w))
                checkPushButton(push);
            else if (auto* tool = qobject_cast<QToolButton*>(w))
                checkToolButton(tool);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                checkGroupBox(group);
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                checkCombo(combo);
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                checkLineEdit(edit);
            else if (auto* header = qobject_cast<QHeaderView*>(w))
                checkHeader(header);
            else if (auto* view = qobject_cast<QAbstractItemView*>(w))
                checkItemView(view);
            else if (auto* bar = qobject_cast<QTabBar*>(w))
                checkTabBar(bar);
            else if (auto* entry = qobject_cast<ctrVar*>(w))
                checkEntryUnit(entry);
        }
    }

    // The widget's path from the window: the names of its named ancestors.
    QString path(const QWidget* w) const
    {
        QStringList parts;
        for (const QWidget* p = w; p && p != m_window; p = p->parentWidget()) {
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
                parts.prepend(p->objectName());
        }
        if (parts.isEmpty() || w->objectName().isEmpty())
            parts << QStringLiteral("<%1>").arg(QString::fromLatin1(w->metaObject()->className()));
        return parts.join(QLatin1Char('/'));
    }

    void report(const QWidget* w, const QString& text, const QString& what)
    {
        const QString line = QStringLiteral("%1: %2 (%3) \"%4\" %5")
                                 .arg(m_name, path(w), QString::fromLatin1(w->metaObject()->className()), plain(text), what);
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            m_problems << line;
        }
    }

    // The part of the widget (its own coordinates) that its ancestors do not cut off; the
    // content of a scrolling view counts as shown (it can be scrolled to).
    QRect shownRect(const QWidget* w) const
    {
        QRect shown = w->rect();
        QPoint offset(0, 0);   // w's origin in the coordinates of the ancestor looked at
        const QWidget* child = w;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            offset += child->pos();
            if (qobject_cast<const QAbstractScrollArea*>(p) && child == static_cast<const QAbstractScrollArea*>(p)->viewport())
                break;   // inside a viewport things scroll into view
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
                area && area->viewport() == p)
                break;
            shown &= p->rect().translated(-offset);
            if (p == m_window || p->isWindow())
                break;
            child = p;
        }
        return shown;
    }

    // The text rectangle must lie in the room the widget gives it and in what is shown.
    void checkRect(const QWidget* w, const QString& text, const QRect& room, const QRect& textRect)
    {
        const QRect shown = shownRect(w) & room;
        m_texts.append({w, text, QRect(w->mapTo(m_window, textRect.topLeft()), textRect.size()) & windowRectOf(w)});
        const bool wide = textRect.left() < shown.left() || textRect.right() > shown.right();
        const bool tall = textRect.top() < shown.top() - 1 || textRect.bottom() > shown.bottom() + 1;
        if (wide)
            report(w, text, QStringLiteral("needs %1 px wide, has %2 px").arg(textRect.width()).arg(std::max(0, shown.width())));
        else if (tall)
            report(w, text, QStringLiteral("needs %1 px high, has %2 px").arg(textRect.height()).arg(std::max(0, shown.height())));
    }

    void checkTitle()
    {
        const QString title = m_window->windowTitle();
        if (title.trimmed().isEmpty())
            return;
        const int needed = captionWidth(m_window);
        if (needed > m_window->width())
            report(m_window, title, QStringLiteral("title needs %1 px wide, has %2 px").arg(needed).arg(m_window->width()));
    }

    void checkLabel(QLabel* label)
    {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || !label->pixmap().isNull())
            return;
        const int m = label->margin();
        QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        if (label->indent() > 0) {
            const Qt::Alignment a = label->alignment();
            if (a & Qt::AlignLeft)
                room.setLeft(room.left() + label->indent());
            else if (a & Qt::AlignRight)
                room.setRight(room.right() - label->indent());
        }
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize size;
        if (label->wordWrap()) {
            const int h = label->heightForWidth(label->width());
            if (h > label->height() + 1)
                report(label, text, QStringLiteral("needs %1 px high, has %2 px").arg(h).arg(label->height()));
            return;
        }
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            size = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            const int flags = Qt::TextExpandTabs | (label->buddy() ? Qt::TextShowMnemonic : 0);
            size = label->fontMetrics().size(flags, text);
        }
        const QRect textRect = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
        checkRect(label, text, room, textRect);
    }

    void checkIndicatorButton(QAbstractButton* b, QStyle::SubElement contents)
    {
        const QString text = b->text();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (!b->icon().isNull())
            size.rwidth() += b->iconSize().width() + 4;
        const QRect textRect = QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, room);
        checkRect(b, text, room, textRect);
    }

    void checkPushButton(QPushButton* b)
    {
        const QString text = b->text();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->isDefault() || b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).adjusted(margin, 0, -margin, 0);
        QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (!b->icon().isNull())
            size.rwidth() += b->iconSize().width() + 4;
        const QRect textRect = QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, size, room);
        checkRect(b, text, room, textRect);
    }

    void checkToolButton(QToolButton* b)
    {
        const QString text = b->text();
        if (text.trimmed().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()))
            return;
        const QSize needed = b->sizeHint();
        if (needed.width() > b->width())
            report(b, text, QStringLiteral("needs %1 px wide, has %2 px").arg(needed.width()).arg(b->width()));
        const QRect shown = shownRect(b);
        if (shown.width() < b->width() && needed.width() > shown.width())
            report(b, text, QStringLiteral("needs %1 px wide, has %2 px").arg(needed.width()).arg(shown.width()));
    }

    void checkGroupBox(QGroupBox* box)
    {
        const QString text = box->title();
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = text;
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = box->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        checkRect(box, text, box->rect(), label);
    }

    void checkCombo(QComboBox* combo)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        opt.iconSize = combo->iconSize();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const QRect room = field.adjusted(1, 0, -1, 0);
        const int rows = std::min(combo->count(), kMostRows);
        for (int i = 0; i < rows; ++i) {
            const QString text = combo->itemText(i);
            if (text.trimmed().isEmpty())
                continue;
            QSize size = combo->fontMetrics().size(0, text);
            if (!combo->itemIcon(i).isNull())
                size.rwidth() += combo->iconSize().width() + 4;
            const QRect textRect = QStyle::alignedRect(combo->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, room);
            checkRect(combo, text, room, textRect);
        }
    }

    void checkLineEdit(QLineEdit* edit)
    {
        if (qobject_cast<QComboBox*>(edit->parentWidget()))
            return;   // the list's face is checked with its rows
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->contentsRect();
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        room = room.marginsRemoved(edit->textMargins()).adjusted(2, 1, -2, -1);   // the box's own margins
        QStringList texts{edit->displayText()};
        // An entry control's box shows the widest value its limits allow.
        if (auto* entry = qobject_cast<const ctrVar*>(edit->parentWidget()))
            texts << entry->widestText();
        for (const QString& text : texts) {
            if (text.trimmed().isEmpty())
                continue;
            const QSize size = edit->fontMetrics().size(0, text);
            const QRect textRect = QStyle::alignedRect(edit->layoutDirection(), edit->alignment(), size, room);
            checkRect(edit, text, room, textRect);
        }
    }

    // An entry control drops its unit where the control is too narrow for it.
    void checkEntryUnit(ctrVar* entry)
    {
        QLabel* unit = entry->Lbl_Ctr();
        if (unit->text().trimmed().isEmpty() || entry->Txt_Ctr()->isHidden() || !unit->isHidden()
            || !entry->UD_Ctr()->isHidden())
            return;   // while the spinner shows, the unit may give way to it
        const int needed = unit->x() + unit->sizeHint().width();
        report(unit, unit->text(), QStringLiteral("unit left out: needs %1 px wide, has %2 px").arg(needed).arg(entry->width()));
    }

    void checkHeader(QHeaderView* header)
    {
        QAbstractItemModel* model = header->model();
        if (!model)
            return;
        const Qt::Orientation o = header->orientation();
        const int count = std::min(header->count(), o == Qt::Horizontal ? kMostColumns : kMostRows);
        for (int visual = 0; visual < count; ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical < 0 || header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
                continue;
            const QString text = model->headerData(logical, o, Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            const QVariant font = model->headerData(logical, o, Qt::FontRole);
            const QFont f = font.isValid() ? qvariant_cast<QFont>(font).resolve(header->font()) : header->font();
            opt.fontMetrics = QFontMetrics(f);
            opt.section = logical;
            opt.orientation = o;
            opt.text = text;
            const QVariant align = model->headerData(logical, o, Qt::TextAlignmentRole);
            opt.textAlignment = align.isValid() ? Qt::Alignment(align.toInt()) : header->defaultAlignment();
            if (header->isSortIndicatorShown())
                opt.sortIndicator = QStyleOptionHeader::SortDown;
            QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
            if (opt.textAlignment & Qt::TextWordWrap) {
                // A heading that wraps needs its longest word across and its lines along.
                const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header);
                int word = 0;
                for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    word = std::max(word, opt.fontMetrics.horizontalAdvance(w));
                const int width = o == Qt::Horizontal ? header->sectionSize(logical) : header->width();
                const QRect lines = opt.fontMetrics.boundingRect(QRect(0, 0, std::max(1, width - margin), 100000),
                                                                 int(opt.textAlignment), text);
                needed = o == Qt::Horizontal ? QSize(word + margin, lines.height() + margin)
                                             : QSize(word + margin, lines.height() + margin);
            }
            const int along = header->sectionSize(logical);
            const int across = o == Qt::Horizontal ? header->height() : header->width();
            const int neededAlong = o == Qt::Horizontal ? needed.width() : needed.height();
            const int neededAcross = o == Qt::Horizontal ? needed.height() : needed.width();
            if (neededAlong > along || neededAcross > across + 1) {
                const bool alongShort = neededAlong > along;
                report(header, text, QStringLiteral("column heading needs %1 px, has %2 px")
                                         .arg(alongShort ? neededAlong : neededAcross)
                                         .arg(alongShort ? along : across));
            }
        }
    }

    void checkItemView(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        auto* table = qobject_cast<QTableView*>(view);
        auto* list = qobject_cast<QListView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        const int rows = std::min(model->rowCount(view->rootIndex()), kMostRows);
        const int columns = std::min(model->columnCount(view->rootIndex()), list ? 1 : kMostColumns);
        for (int r = 0; r < rows; ++r) {
            if ((table && table->isRowHidden(r)) || (list && list->isRowHidden(r))
                || (tree && tree->isRowHidden(r, view->rootIndex())))
                continue;
            for (int c = 0; c < columns; ++c) {
                if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)))
                    continue;
                const QModelIndex index = model->index(r, c, view->rootIndex());
                if (list && c != list->modelColumn())
                    continue;
                if (view->indexWidget(index))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                QRect cell = view->visualRect(index);
                if (!cell.isValid() || cell.width() <= 0)
                    continue;
                // A cell under another cell's span is not shown.
                if (table && ((c > 0 && table->visualRect(model->index(r, c - 1, view->rootIndex())) == cell)
                              || (r > 0 && table->visualRect(model->index(r - 1, c, view->rootIndex())) == cell)))
                    continue;
                QStyleOptionViewItem opt;
                opt.initFrom(view->viewport());
                opt.font = view->font();
                opt.fontMetrics = view->fontMetrics();
                const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
                opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
                opt.rect = cell;
                if (table && table->wordWrap())
                    opt.features |= QStyleOptionViewItem::WrapText;
                const QSize needed = view->itemDelegateForIndex(index)->sizeHint(opt, index);
                // What a later widget covers of a cell is hidden as well.
                const QRect cellInWindow(view->viewport()->mapTo(m_window, cell.topLeft()), cell.size());
                m_texts.append({view, text, cellInWindow & windowRectOf(view->viewport())});
                QRect room = cell;
                if (list) {
                    // A list row has the view's width from where it begins.
                    room.setRight(view->viewport()->width() - 1);
                }
                const bool wide = needed.width() > room.width();
                // A pixel of height is let go for a text of one line, which shows whole all the
                // same; a text that wraps shows its last line only when the cell holds it whole.
                const bool wraps = needed.height() >= 2 * opt.fontMetrics.lineSpacing();
                const bool tall = table && needed.height() > room.height() + (wraps ? 0 : 1);
                if (wide || tall) {
                    const QString where = list ? QStringLiteral("row %1").arg(r + 1)
                                               : QStringLiteral("cell %1,%2").arg(r + 1).arg(c + 1);
                    report(view, text, QStringLiteral("%1 needs %2 x %3 px, has %4 x %5 px")
                                           .arg(where)
                                           .arg(needed.width())
                                           .arg(needed.height())
                                           .arg(room.width())
                                           .arg(room.height()));
                }
            }
        }
    }

    void checkTabBar(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = bar->tabText(i);
            if (text.trimmed().isEmpty())
                continue;
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.text = text;
            opt.shape = bar->shape();
            const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, bar);
            int needed = bar->fontMetrics().size(Qt::TextShowMnemonic, text).width() + hspace;
            if (!bar->tabIcon(i).isNull())
                needed += bar->iconSize().width() + 4;
            const QRect tab = bar->tabRect(i);
            if (needed > tab.width())
                report(bar, text, QStringLiteral("tab needs %1 px, has %2 px").arg(needed).arg(tab.width()));
        }
    }

    struct ShownText
    {
        const QWidget* widget;
        QString text;
        QRect rect;   // in the window's coordinates
    };

    QWidget* m_window;
    QString m_name;
    QList<ShownText> m_texts;
    QStringList m_problems;
    QSet<QString> m_seen;
};

// The window shown (off screen) and laid out, then looked at by check.
QStringList problemsOf(QWidget* window, const QString& windowName, const std::function<void(Checker&)>& check)
{
    if (!window->isVisible())
        window->show();
    Checker checker(window, windowName);
    checker.settle();
    check(checker);
    return checker.problems();
}

QRect screenAreaOf(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

QStringList textFitProblems(QWidget* window, const QString& windowName)
{
    return problemsOf(window, windowName, [](Checker& c) { c.checkAll(); });
}

QStringList screenFitProblems(QWidget* window, const QString& windowName)
{
    return problemsOf(window, windowName, [window](Checker& c) { c.checkOnScreen(screenAreaOf(window)); });
}

QStringList openingProblems(QWidget* window, const QString& windowName)
{
    return problemsOf(window, windowName, [window](Checker& c) {
        // A program sizes a window before the window manager frames it, allowing for a frame
        // of a common size; the off-screen platform's frame is thinner.
        const QRect area = screenAreaOf(window);
        c.checkOpening(area, screenRoomFor(window).boundedTo(area.size() - windowFrameGuess()));
    });
}

QStringList minimumSizeProblems(QWidget* window, const QString& windowName)
{
    return problemsOf(window, windowName, [](Checker& c) { c.checkAtMinimumSize(); });
}

QStringList keyboardProblems(QWidget* window, const QString& windowName)
{
    return problemsOf(window, windowName, [](Checker& c) { c.checkKeyboard(); });
}
