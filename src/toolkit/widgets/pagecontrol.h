// A tabbed page control: a single row of tabs along the top above a framed
// display area that shows one page at a time. When the tabs do not fit, a
// pair of arrows at the row's right end scrolls it by whole tabs. The wheel
// over the row does nothing.
#pragma once

#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "base/scaling.h"

namespace zelvanor {

class TPageControl : public QWidget {
    Q_OBJECT

public:
    // The display area of a page, inside the control.
    static constexpr int kTabRowHeight = 20;
    static constexpr QMargins kPageMargins{4, 24, 4, 4};
    // Each of the two arrows that scroll the row, at its right end.
    static constexpr QSize kArrowSize{16, 18};

    explicit TPageControl(QWidget* parent);

    // Scales the tab row, its arrows and the display area's margins; set it
    // before adding pages.
    void SetScale(const TScale& scale);

    // Adds a page with its tab; the page widget is re-parented and sized to
    // the display area.
    void AddPage(QWidget* page, const QString& tabCaption);

    int Count() const { return int(pages_.size()); }
    QWidget* Page(int index) const;
    int ActiveIndex() const { return active_; }
    QWidget* ActivePage() const { return Page(active_); }
    QTabBar* TabBar() const { return tabBar_; }
    // The first tab shown whole at the row's left end.
    int FirstVisibleTab() const { return firstVisible_; }
    // The arrows that scroll the row; hidden while every tab fits.
    QToolButton* ScrollArrow(bool right) const { return right ? rightArrow_ : leftArrow_; }
    QRect PageRect() const;

    // Makes a page the active one: nothing when it already is, or when
    // there is no such page; otherwise the old page is hidden, the new one
    // shown and its tab selected. The keyboard focus moves only when it was
    // inside the page being left.
    void SetActivePage(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveFocusInto(QWidget* page);
    // Places the row of tabs, its arrows and every page for the control's
    // size.
    void LayOut();
    void LayOutTabRow();
    // The row's width left for tabs when the arrows show.
    int TabRoom() const;
    // Whether the tabs from first to last (inclusive) fit the room.
    bool Fits(int first, int last) const;
    void ScrollTabsTo(int first);
    void EnsureTabVisible(int index);

    QWidget* tabClip_;
    QTabBar* tabBar_;
    QToolButton* leftArrow_;
    QToolButton* rightArrow_;
    int firstVisible_ = 0;
    int tabRowHeight_ = kTabRowHeight;
    QSize arrowSize_ = kArrowSize;
    QMargins pageMargins_ = kPageMargins;
    std::vector<QWidget*> pages_;
    int active_ = -1;
};

}  // namespace zelvanor
