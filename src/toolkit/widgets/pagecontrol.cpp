#include "toolkit/widgets/pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

#include "toolkit/widgets/page.h"

namespace zelvanor {

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent),
      tabClip_(new QWidget(this)),
      tabBar_(new QTabBar(tabClip_)),
      leftArrow_(new QToolButton(this)),
      rightArrow_(new QToolButton(this))
{
    // The tab bar is as wide as all its tabs; the clip shows the part from
    // the first visible tab on, so the row always starts with a whole tab.
    tabBar_->setObjectName(QStringLiteral("TabRow"));
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setDrawBase(false);
    // The Tab key reaches the row; a click gives it the focus only on a tab
    // (eventFilter).
    tabBar_->setFocusPolicy(Qt::TabFocus);
    // The scroll arrows are worked by the mouse only, as the classic tab
    // row's are; the Tab key passes them by.
    for (QToolButton* arrow : {leftArrow_, rightArrow_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->hide();
    }
    leftArrow_->setArrowType(Qt::LeftArrow);
    rightArrow_->setArrowType(Qt::RightArrow);
    leftArrow_->setObjectName(QStringLiteral("TabScrollLeft"));
    rightArrow_->setObjectName(QStringLiteral("TabScrollRight"));
    // Arrows have no text of their own; assistive technology reads these.
    leftArrow_->setAccessibleName(QStringLiteral("Прокрутить вкладки влево"));
    rightArrow_->setAccessibleName(QStringLiteral("Прокрутить вкладки вправо"));
    connect(leftArrow_, &QToolButton::clicked, this, [this] { ScrollTabsTo(firstVisible_ - 1); });
    connect(rightArrow_, &QToolButton::clicked, this, [this] {
        if (!Fits(firstVisible_, tabBar_->count() - 1))
            ScrollTabsTo(firstVisible_ + 1);
    });
    // Reached by the Tab key, as its row of tabs; a click elsewhere on the
    // control (its pages, a page that takes no input, the scroll arrows)
    // leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(tabBar_);
    // Tab sizes settle when the bar is polished and shown.
    tabBar_->installEventFilter(this);
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        EnsureTabVisible(index);
        SetActivePage(index);
    });
}

int TPageControl::TabRoom() const
{
    return width() - 2 * arrowSize_.width();
}

bool TPageControl::Fits(int first, int last) const
{
    if (first > last)
        return true;
    return tabBar_->tabRect(last).right() + 1 - tabBar_->tabRect(first).left() <= TabRoom();
}

void TPageControl::ScrollTabsTo(int first)
{
    firstVisible_ = qBound(0, first, qMax(0, tabBar_->count() - 1));
    LayOutTabRow();
}

// Scrolls as little as needed to show the tab whole: to it when it lies
// left of the row, else just far enough that it fits at the right.
void TPageControl::EnsureTabVisible(int index)
{
    if (index < 0)
        return;
    int first = qMin(firstVisible_, index);
    while (first < index && !Fits(first, index))
        ++first;
    ScrollTabsTo(first);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (tabBar_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
                tabBar_->setFocus(Qt::MouseFocusReason);
            break;
        case QEvent::Wheel:
            // The wheel over the row changes no page: a page is shown by a
            // click on its tab, the arrow keys on the row, Ctrl+Tab, or
            // whoever calls SetActivePage.
            return true;
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest: EnsureTabVisible(tabBar_->currentIndex()); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPageControl::LayOutTabRow()
{
    const int rowHeight = tabRowHeight_ + 2;
    const int full = tabBar_->sizeHint().width();
    const bool overflow = full > width();
    const int room = overflow ? TabRoom() : width();
    if (!overflow)
        firstVisible_ = 0;
    tabClip_->setGeometry(0, 0, room, rowHeight);
    const int offset = tabBar_->count() > 0 ? tabBar_->tabRect(firstVisible_).left() : 0;
    tabBar_->setGeometry(-offset, 0, qMax(full, room + offset), rowHeight);
    const int arrowTop = qMax(0, tabRowHeight_ - arrowSize_.height());
    const int arrowWidth = arrowSize_.width();
    leftArrow_->setGeometry(width() - 2 * arrowWidth, arrowTop, arrowWidth, arrowSize_.height());
    rightArrow_->setGeometry(width() - arrowWidth, arrowTop, arrowWidth, arrowSize_.height());
    leftArrow_->setVisible(overflow);
    rightArrow_->setVisible(overflow);
    leftArrow_->setEnabled(firstVisible_ > 0);
    rightArrow_->setEnabled(!Fits(firstVisible_, tabBar_->count() - 1));
}

void TPageControl::SetScale(const TScale& scale)
{
    tabRowHeight_ = scale(kTabRowHeight);
    // The arrows grow with the row; the style draws their glyphs to fit.
    arrowSize_ = scale.Size(kArrowSize);
    pageMargins_ = scale.Margins(kPageMargins);
    LayOut();
}

QRect TPageControl::PageRect() const
{
    return rect().marginsRemoved(pageMargins_);
}

void TPageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TPageControl::LayOut()
{
    LayOutTabRow();
    EnsureTabVisible(tabBar_->currentIndex());
    for (QWidget* page : pages_)
        page->setGeometry(PageRect());
}

void TPageControl::AddPage(QWidget* page, const QString& tabCaption)
{
    page->setParent(this);
    page->setGeometry(PageRect());
    page->hide();
    pages_.push_back(page);
    {
        const QSignalBlocker blocker(tabBar_);
        tabBar_->addTab(tabCaption);
    }
    LayOutTabRow();
    if (active_ < 0) {
        active_ = 0;
        if (auto* built = qobject_cast<TPage*>(page))
            built->EnsureBuilt();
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
    const bool focusWasInside = old && focus && old->isAncestorOf(focus);
    QWidget* page = pages_[std::size_t(index)];
    // A page built lazily gets its elements now, before it is shown.
    if (auto* built = qobject_cast<TPage*>(page))
        built->EnsureBuilt();
    active_ = index;
    page->show();
    if (old)
        old->hide();
    {
        const QSignalBlocker blocker(tabBar_);
        tabBar_->setCurrentIndex(index);
    }
    EnsureTabVisible(index);
    if (focusWasInside)
        MoveFocusInto(page);
}

void TPageControl::MoveFocusInto(QWidget* page)
{
    // A page that takes no input is only read: the tab row takes the focus,
    // and Tab goes on into the page from there.
    if (const auto* read = qobject_cast<const TPage*>(page); read && !read->TakesInput()) {
        tabBar_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The page itself comes first when the Tab key reaches it (for the
    // captions painted on it).
    QWidget* firstTab = (page->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? page : nullptr;
    QWidget* firstAny = nullptr;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisibleTo(page) || !w->isEnabled())
            continue;
        if (!firstTab && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            firstTab = w;
        if (!firstAny && TakesElementFocus(w))
            firstAny = w;
    }
    if (QWidget* target = firstTab ? firstTab : firstAny)
        target->setFocus(Qt::TabFocusReason);
    else
        tabBar_->setFocus(Qt::OtherFocusReason);
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab step through the pages, with wrap-around;
    // without pages there is nothing to step through.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier) && Count() > 0) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        SetActivePage((active_ + (back ? Count() - 1 : 1)) % Count());
        return;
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
