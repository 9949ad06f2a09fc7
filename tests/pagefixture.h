// The main window as the suites of page elements meet it: both windows
// built at 96 pixels per inch around recording services, the main window
// shown and active; and what those suites read of pixels and pointers.
// Pixels come from QWidget::grab(); mouse input goes through the window, as
// the platform delivers it, so that pages that take no input are tested as
// the user meets them.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "toolkit/look/colours.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"
#include "pages.h"

Q_DECLARE_METATYPE(zelvanor::TScale)

namespace zelvanor::testing {

// A page with every element of its record on it, built at once, as the
// main window builds a page when it is first shown.
inline TPage* BuildPage(const TCataloguePage& record, const TClickDispatcher& dispatch, QWidget* parent,
                        const TScale& scale = {})
{
    TPage* page = MakePage(record, parent);
    BuildElements(record, *page, dispatch, scale);
    return page;
}

// Every element of the catalogue with the page it is on, group box
// children after their box.
struct TPlacedElement {
    const TCataloguePage* Page;
    const TPageElement* Element;
    const TPageElement* Parent;  // the group box, or none
};

inline QList<TPlacedElement> AllElements()
{
    QList<TPlacedElement> out;
    for (const TCataloguePage& page : Catalogue()) {
        for (const TPageElement& e : page.Elements) {
            out.append({&page, &e, nullptr});
            for (const TPageElement& child : e.Children)
                out.append({&page, &child, &e});
        }
    }
    return out;
}

// A surface with a background that no element uses, to show which pixels
// an element paints.
class TMarkedSurface final : public TSurface {
public:
    using TSurface::TSurface;
    static inline const QColor kMark{255, 0, 255};

protected:
    void PaintBackground(QPainter& painter) override { painter.fillRect(rect(), kMark); }
};

inline QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pixels of one colour within a rectangle of an image.
inline int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Pixels that are not the given background within a rectangle.
inline int CountInk(const QImage& image, const QRect& rect, const QColor& background)
{
    const QRect r = rect.intersected(image.rect());
    return r.width() * r.height() - CountColour(image, r, background);
}

inline QColor Face()
{
    return InkOf(TColour::clBtnFace).Resolve();
}

// Changes the application's palette as the desktop does while the program
// runs. Qt tells the windows of a new application palette only once its
// event loop has been running for a while, which it never does in a test,
// so they are told here as Qt tells them then: each window gets an
// ApplicationPaletteChange, and passes the new palette down to its widgets.
inline void ChangeDesktopPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QEvent change(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::sendEvent(window, &change);
}

// The effective mouse pointer shape at a point of a window, as the
// platform picks it: the widget under the point that takes mouse input,
// or the nearest ancestor with a pointer of its own.
inline Qt::CursorShape CursorAt(QWidget* window, QPoint pos)
{
    QWidget* w = window->childAt(pos);
    for (; w; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_SetCursor))
            return w->cursor().shape();
    return Qt::ArrowCursor;
}

// Opens both windows for each test and closes them after it; tests reach
// pages and elements through it.
class TPageFixture {
protected:
    // For a suite's init(): builds and shows the windows (at 96 pixels per
    // inch, or at another scale), the main window active. Returns whether
    // it became active.
    bool Open(const TScale& scale = {})
    {
        opener_.Opened.clear();
        clipboard_.Texts.clear();
        if (!OpenWindows(form_, viewer_, clipboard_, opener_, scale))
            return false;
        form_->activateWindow();
        return QTest::qWaitForWindowActive(form_.get());
    }

    // For a suite's cleanup().
    void Close()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        viewer_.reset();
        form_.reset();
    }

    TPage* ShowPage(int position)
    {
        form_->PageControl1->SetActivePage(position);
        return form_->Page(position);
    }

    QWidget* Element(const char* name) const { return form_->ElementWidget(name); }
    TTextBlock* Block(const char* name) const { return qobject_cast<TTextBlock*>(form_->ElementWidget(name)); }
    TTextElement* Text(const char* name) const { return TextOf(form_->ElementWidget(name)); }
    QPoint InWindow(QWidget* widget, QPoint pos) const { return widget->mapTo(form_.get(), pos); }

    // A point inside a painted caption, in window coordinates.
    QPoint CaptionPoint(const char* name, QPoint offset = {2, 6}) const
    {
        TSurface* surface = Measured(form_->SurfaceOf(name));
        return InWindow(surface, surface->Item(name)->Rect.topLeft() + offset);
    }

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    TFakeOpener opener_;
    TFakeClipboard clipboard_;
};

}  // namespace zelvanor::testing
