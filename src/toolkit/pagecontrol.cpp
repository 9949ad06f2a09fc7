/*
 * Shows one of several child pages under a scrollable tab row and keeps the row, the shown page
 * and the keyboard focus in step. AddPage reparents each page and shows only the first; a tab
 * click reaches SetActivePage through currentChanged, and SetActivePage moves the tab bar with its
 * signals blocked so the two do not call each other back. SetScale sets the row height and margins
 * that resizeEvent and PageRect lay out by.
 */
#include "toolkit/pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

namespace zelvanor {

TPageControl::TPageControl(QWidget* parent) : QWidget(parent), tabBar_(new QTabBar(this))
{
    tabBar_->setObjectName(QStringLiteral("TabRow"));
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setDrawBase(false);
    tabBar_->setFocusPolicy(Qt::StrongFocus);
    // The scroll arrows are worked by the mouse only, as the classic tab
    // row's are; the Tab key passes them by.
    for (QWidget* arrow : tabBar_->findChildren<QWidget*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(tabBar_);
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { SetActivePage(index); });
}

void TPageControl::SetScale(const TScale& scale)
{
    tabRowHeight_ = scale(kTabRowHeight);
    pageMargins_ = scale.Margins(kPageMargins);
    // Called with no event only to apply the new row height and margins to the tab bar and every
    // page at once.
    resizeEvent(nullptr);
}

QRect TPageControl::PageRect() const
{
    return rect().marginsRemoved(pageMargins_);
}

void TPageControl::resizeEvent(QResizeEvent*)
{
    // The bar is two pixels taller than the row, while paintEvent starts the frame at
    // tabRowHeight_, so the bar covers the frame's top two pixels.
    tabBar_->setGeometry(0, 0, width(), tabRowHeight_ + 2);
    for (QWidget* page : pages_)
        page->setGeometry(PageRect());
}

void TPageControl::AddPage(QWidget* page, const QString& tabCaption)
{
    page->setParent(this);
    page->setGeometry(PageRect());
    page->hide();
    pages_.push_back(page);
    // Blocked so that a currentChanged sent while the tab is added does not reach SetActivePage;
    // active_ is set by hand below.
    const QSignalBlocker blocker(tabBar_);
    tabBar_->addTab(tabCaption);
    if (active_ < 0) {
        active_ = 0;
        page->show();
    }
}

QWidget* TPageControl::Page(int index) const
{
    return index >= 0 && index < Count() ? pages_[std::size_t(index)] : nullptr;
}

void TPageControl::SetActivePage(int index)
{
    if (index < 0 || index >= Count() || index == active_)
        return;
    QWidget* old = ActivePage();
    QWidget* focus = QApplication::focusWidget();
    // Worked out before the switch, since hiding the old page would move the focus out of it.
    const bool focusWasInside = old && focus && old->isAncestorOf(focus);
    QWidget* page = pages_[std::size_t(index)];
    active_ = index;
    page->show();
    if (old)
        old->hide();
    {
        const QSignalBlocker blocker(tabBar_);
        tabBar_->setCurrentIndex(index);
    }
    if (focusWasInside)
        MoveFocusInto(page);
    Q_EMIT ActivePageChanged(index);
}

void TPageControl::MoveFocusInto(QWidget* page)
{
    QWidget* firstTab = nullptr;
    QWidget* firstAny = nullptr;
    // Walks the focus chain from the page until it wraps back, keeping the first enabled, visible
    // descendant with Tab focus and, as a fallback, the first taking any focus or marked
    // takesFocus.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisibleTo(page) || !w->isEnabled())
            continue;
        if (!firstTab && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            firstTab = w;
        if (!firstAny && (w->focusPolicy() != Qt::NoFocus || w->property("takesFocus").toBool()))
            firstAny = w;
    }
    // A page that takes no input has nothing focusable: the tab row takes it.
    if (QWidget* target = firstTab ? firstTab : firstAny)
        target->setFocus(Qt::TabFocusReason);
    else
        tabBar_->setFocus(Qt::OtherFocusReason);
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (event->modifiers() & Qt::ControlModifier) {
            const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
            // Adding Count() - 1 steps back one page with no negative remainder: with 3 pages and
            // active_ 0, (0 + 2) % 3 = 2.
            SetActivePage((active_ + (back ? Count() - 1 : 1)) % Count());
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TPageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(0, tabRowHeight_, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = tabBar_->size();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace zelvanor
