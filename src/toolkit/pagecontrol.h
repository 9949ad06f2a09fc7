// A tabbed page control: a single row of tabs along the top (with scroll
// arrows when they do not fit) above a framed display area that shows one
// page at a time.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

#include "toolkit/scaling.h"

namespace zelvanor {

class TPageControl : public QWidget {
    Q_OBJECT

public:
    // The display area of a page, inside the control.
    static constexpr int kTabRowHeight = 20;
    static constexpr QMargins kPageMargins{4, 24, 4, 4};

    explicit TPageControl(QWidget* parent);

    // Scales the tab row and the display area's margins; set it before
    // adding pages.
    void SetScale(const TScale& scale);

    // Adds a page with its tab; the page widget is re-parented and sized to
    // the display area.
    void AddPage(QWidget* page, const QString& tabCaption);

    int Count() const { return int(pages_.size()); }
    QWidget* Page(int index) const;
    int ActiveIndex() const { return active_; }
    QWidget* ActivePage() const { return Page(active_); }
    QTabBar* TabBar() const { return tabBar_; }
    QRect PageRect() const;

    // Makes a page the active one: nothing when it already is; otherwise
    // the old page is hidden, the new one shown and its tab selected. The
    // keyboard focus moves only when it was inside the page being left.
    void SetActivePage(int index);

Q_SIGNALS:
    void ActivePageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveFocusInto(QWidget* page);

    QTabBar* tabBar_;
    int tabRowHeight_ = kTabRowHeight;
    QMargins pageMargins_ = kPageMargins;
    std::vector<QWidget*> pages_;
    int active_ = -1;
};

}  // namespace zelvanor
