// Nothing that 96 ppi shows is lost at another scale: both windows built,
// page by page, at every common screen resolution and scale factor, and
// compared with the same windows at 96 ppi: every text block shows the same
// lines to the same extent, every caption shows its whole text in its box
// and stays clear of every neighbour it is clear of at 96 ppi, headings
// lose no more of their letters to the blocks that cover them, and every
// picture is drawn its own size times the scale, pixel for pixel, cut by
// its box as at 96 ppi.
//
// Three offscreen screens side by side, at 96, 192 and 288 ppi, which Qt
// draws on at device pixel ratios 1, 2 and 3, stand for Qt's whole-factor
// scaling (192 and 288 ppi, QT_SCALE_FACTOR 2); the windows' own rule is
// given as their TScale.
#include <QAbstractTextDocumentLayout>
#include <QtMath>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QListWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "app/windowscale.h"
#include "base/placement.h"
#include "platform/application.h"
#include "offscreen_screens.h"
#include "pages.h"
#include "toolkit/look/font.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/vectorpicture.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "offscreen_screens.h"

using namespace zelvanor;
using zelvanor::testing::kTk65600b;

Q_DECLARE_METATYPE(zelvanor::TScale)

namespace {

// How much of one line's height may be seen more or less than at 96 ppi:
// less than one pixel row of a 13-pixel line.
constexpr double kLineTolerance = 0.08;

// One line of a text block as shown: its text and how much of its height
// lies inside the block (1 whole, 0 hidden).
struct TLineSeen {
    QString Text;
    double Visible = 0;
    // Whether it fits between the block's inner margins.
    bool Fits = true;
};

// A caption as shown.
struct TCaptionSeen {
    QRect Rect;
    // Whether its letters, drawn unclipped, lie across its box (from its
    // left edge to its right edge, below its top), and whether the window
    // shows every pixel of them that no widget covers.
    bool InkInside = true;
    bool ShownWhole = true;
    // The neighbours it keeps at least a pixel away from: the other items
    // of its surface, the widgets on it, a group box's frame and the
    // surface's own edges.
    std::set<QString> ClearOf;
    // The share of its ink above and below the baseline that widgets cover.
    double HiddenAbove = 0, HiddenBelow = 0;
};

struct TPictureSeen {
    QRect Box;
    QSize Own;
    QSize Pixels;
    double PixelRatio = 1;
    // Whether the window shows the picture's pixels one for one from the
    // box's corner, wherever no widget covers them.
    bool ShownAsDrawn = false;
};

struct TWindowSeen {
    std::map<QString, QList<TLineSeen>> Lines;
    std::map<QString, TCaptionSeen> Captions;
    std::map<QString, TPictureSeen> Pictures;
};

bool Clear(const QRect& a, const QRect& b)
{
    return !a.adjusted(-1, -1, 1, 1).intersects(b);
}

// The lines of a text block and how much of each shows, at scroll 0.
QList<TLineSeen> LinesOf(QWidget* widget)
{
    TTextElement* text = TextOf(widget);
    QTextDocument* doc = text->TextDocument();
    const int pitch = text->LinePitch();
    const int ascent = LineMetricsOf(widget->font()).Ascent;
    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    const qreal inner = widget->width() - root.leftMargin() - root.rightMargin();
    QList<TLineSeen> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            const int top = qRound(box.top() + line.y() + line.ascent()) - ascent;
            const int shown = std::clamp(widget->height() - top, 0, pitch);
            lines.append({b.text().mid(line.textStart(), line.textLength()), double(shown) / pitch,
                          line.naturalTextWidth() <= inner + 0.01});
        }
    }
    return lines;
}

// The ink of a caption's text drawn as its surface draws it, but
// unclipped, in device pixels, with the box's corner at `margin`.
QImage CaptionInk(const TSurface& surface, const TPaintedItem& item, double ratio, int margin)
{
    const QSize size = item.Rect.size() + QSize(2 * margin, 2 * margin);
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(surface.CaptionFont(item));
    painter.setPen(Qt::black);
    DrawTextLine(painter, QRect(margin, margin, size.width() * 4, size.height() * 4), item.Text);
    return image;
}

TCaptionSeen CaptionOf(const TSurface& surface, const TPaintedItem& item, const QImage& drawn)
{
    const double ratio = drawn.devicePixelRatio();
    TCaptionSeen seen;
    seen.Rect = item.Rect;
    std::map<QString, QRect> neighbours;
    for (const TPaintedItem& other : surface.Items())
        if (&other != &item)
            neighbours[other.Name] = other.Rect;
    QList<QRect> covers;
    for (QWidget* child : surface.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(&surface))
            continue;
        neighbours[child->objectName()] = child->geometry();
        covers << child->geometry();
    }
    const QRect own = surface.rect();
    if (const auto* box = qobject_cast<const TGroupBox*>(&surface)) {
        // Inside the etched frame's lines.
        const int top = LineMetricsOf(box->font()).Height / 2 - 1;
        const QRect inside(2, top + 2, own.width() - 4, own.height() - top - 4);
        if (inside.adjusted(1, 1, -1, -1).contains(item.Rect))
            seen.ClearOf.insert(QStringLiteral("the frame"));
    } else if (own.adjusted(1, 1, -1, -1).contains(item.Rect)) {
        seen.ClearOf.insert(QStringLiteral("the surface's edges"));
    }
    for (const auto& [name, rect] : neighbours)
        if (Clear(item.Rect, rect))
            seen.ClearOf.insert(name);

    // Every pixel of its letters, drawn unclipped, lies across its box, and
    // shows in the drawn surface unless a widget covers it. Where Qt scales
    // the window, letters hinted for the device's size may reach a device
    // pixel past their advances (DrawTextLine shows it; a neighbour clear
    // of the box is at least a whole pixel away).
    const int margin = 8;
    const double right = item.Rect.width() + (ratio > 1 ? 1 / ratio : 0);
    const QImage ink = CaptionInk(surface, item, ratio, margin);
    const QRgb colour = item.Colour.Resolve().rgb();
    const int baseline = LineMetricsOf(surface.CaptionFont(item)).Ascent;
    const QPoint shift = ((QPointF(item.Rect.topLeft()) - QPointF(margin, margin)) * ratio).toPoint();
    int above = 0, below = 0, hiddenAbove = 0, hiddenBelow = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (ink.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            const QPointF at = QPointF(x, y) / ratio - QPointF(margin, margin);
            if (at.x() < 0 || at.y() < 0 || at.x() >= right)
                seen.InkInside = false;
            const QPoint onSurface(qFloor(at.x()) + item.Rect.left(), qFloor(at.y()) + item.Rect.top());
            bool hidden = false;
            for (const QRect& cover : covers)
                hidden = hidden || cover.contains(onSurface);
            const QPoint device = QPoint(x, y) + shift;
            if (!hidden && (!drawn.rect().contains(device) || drawn.pixel(device) != colour))
                seen.ShownWhole = false;
            // The shares are of the letters within the line (below it
            // lies only what Qt's scaling adds, LineOverhang).
            if (at.y() >= item.Rect.height())
                continue;
            (at.y() < baseline ? above : below) += 1;
            (at.y() < baseline ? hiddenAbove : hiddenBelow) += hidden;
        }
    }
    seen.HiddenAbove = above ? double(hiddenAbove) / above : 0;
    seen.HiddenBelow = below ? double(hiddenBelow) / below : 0;
    return seen;
}

// A picture pixel as the window shows it: the same colour, or, where the
// picture is not quite opaque (the icon's alpha is 253), within the two
// levels that drawing it over the page's background makes.
bool SameColour(QRgb shown, QRgb pixel)
{
    if (qAlpha(pixel) == 255)
        return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) == (shown | 0xff000000);
    return std::abs(qRed(shown) - qRed(pixel)) <= 2 && std::abs(qGreen(shown) - qGreen(pixel)) <= 2 &&
           std::abs(qBlue(shown) - qBlue(pixel)) <= 2;
}

// A picture once its surface has been drawn: its pixels, and whether the
// drawn surface shows them one for one from the box's corner where no
// widget covers them.
TPictureSeen PictureOf(TSurface& surface, const TPaintedItem& item, const QImage& drawn)
{
    TPictureSeen seen;
    seen.Box = item.Rect;
    seen.Own = item.Picture->Size();
    const QImage& pixels = item.Picture->Pixels();
    seen.Pixels = pixels.size();
    seen.PixelRatio = pixels.devicePixelRatio();
    const double ratio = drawn.devicePixelRatio();
    QList<QRect> covers;
    for (QWidget* child : surface.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(&surface))
            covers << child->geometry();
    const QPoint corner = (QPointF(item.Rect.topLeft()) * ratio).toPoint();
    // Cut by the box, and by the surface where the box reaches past it.
    const QRect shown = QRect(corner, pixels.size()) & QRect(corner, (QSizeF(item.Rect.size()) * ratio).toSize()) &
                        drawn.rect();
    seen.ShownAsDrawn = !pixels.isNull() && !shown.isEmpty();
    for (int y = shown.top(); y <= shown.bottom() && seen.ShownAsDrawn; ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QPoint onSurface(qFloor(x / ratio), qFloor(y / ratio));
            bool covered = false;
            for (const QRect& cover : covers)
                covered = covered || cover.contains(onSurface);
            if (!covered && !SameColour(drawn.pixel(x, y), pixels.pixel(x - corner.x(), y - corner.y()))) {
                seen.ShownAsDrawn = false;
                break;
            }
        }
    }
    return seen;
}

// Everything on a surface, named by its window and its own name (the
// viewer's picture is an Image1 too).
void See(TSurface& surface, TWindowSeen& seen)
{
    const QImage drawn = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    surface.EnsureCaptionsMeasured();
    const QString window = surface.window()->objectName() + u'/';
    for (const TPaintedItem& item : surface.Items()) {
        if (item.IsCaption())
            seen.Captions[window + item.Name] = CaptionOf(surface, item, drawn);
        else
            seen.Pictures[window + item.Name] = PictureOf(surface, item, drawn);
    }
    for (QWidget* child : surface.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (TextOf(child))
            seen.Lines[window + child->objectName()] = LinesOf(child);
}

// Both windows, built at a scale on the screen with a device pixel ratio,
// seen page by page.
TWindowSeen SeeWindows(const TScale& scale, QScreen* screen)
{
    TWindowSeen seen;
    TForm1 form(scale);
    form.setScreen(screen);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return seen;
    for (int i = 0; i < kPageCount; ++i) {
        form.PageControl1->SetActivePage(i);
        TPage* page = form.Page(i);
        See(*page, seen);
        for (TSurface* box : page->findChildren<TSurface*>())
            See(*box, seen);
    }
    TForm2 viewer(scale);
    viewer.setScreen(screen);
    viewer.move(screen->geometry().topLeft() + QPoint(20, 20));
    viewer.show();
    if (QTest::qWaitForWindowExposed(&viewer))
        See(viewer, seen);
    return seen;
}

// The bounding box of the pixels of one colour, in device pixels.
QRect InkOf(const QImage& image, QRgb colour)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000) == (colour | 0xff000000))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The glyph of the arrow that scrolls the tab row left, with the About
// page active (the row scrolled, so the arrow works and draws in black).
QRect LeftArrowGlyph(const TScale& scale, QScreen* screen, QSize* buttonSize = nullptr)
{
    TForm1 form(scale);
    form.setScreen(screen);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return {};
    QToolButton* arrow = form.PageControl1->ScrollArrow(false);
    if (!arrow->isVisible() || !arrow->isEnabled())
        return {};
    if (buttonSize)
        *buttonSize = arrow->size();
    return InkOf(arrow->grab().toImage().convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 0));
}

// The ink of one line of text in device pixels, column by column: the runs
// of columns with ink (letters, or letters that touch) and the gaps between.
struct TInkRuns {
    QList<int> Runs, Gaps;
    int Width() const
    {
        int width = 0;
        for (int run : Runs)
            width += run;
        for (int gap : Gaps)
            width += gap;
        return width;
    }
};

TInkRuns InkRuns(const QImage& image, const QRect& area, QRgb ink)
{
    TInkRuns runs;
    int run = 0, gap = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool any = false;
        for (int y = area.top(); y <= area.bottom() && !any; ++y)
            any = (image.pixel(x, y) | 0xff000000) == (ink | 0xff000000);
        if (any) {
            if (run == 0 && !runs.Runs.isEmpty())
                runs.Gaps << gap;
            ++run;
            gap = 0;
        } else {
            if (run > 0)
                runs.Runs << run;
            run = 0;
            ++gap;
        }
    }
    if (run > 0)
        runs.Runs << run;
    return runs;
}

// Each entry of the list as shown, and its text drawn unclipped in the
// list's font.
struct TEntrySeen {
    QString Text;
    TInkRuns Shown, Whole;
};

QList<TEntrySeen> ListEntries(const TScale& scale, QScreen* screen)
{
    QList<TEntrySeen> entries;
    TForm1 form(scale);
    form.setScreen(screen);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return entries;
    QListWidget* list = form.ListBox1;
    const QImage drawn = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = drawn.devicePixelRatio();
    const QRgb ink = list->palette().color(QPalette::Text).rgb();
    for (int i = 0; i < list->count(); ++i) {
        TEntrySeen entry;
        entry.Text = list->item(i)->text();
        const QRect row = list->visualItemRect(list->item(i));
        const QRect device(QPoint(0, qRound(row.top() * ratio)), QPoint(drawn.width() - 1, qRound((row.bottom() + 1) * ratio) - 1));
        entry.Shown = InkRuns(drawn, device & drawn.rect(), ink);
        QImage whole(QSize(row.width() * 4, row.height()) * ratio, QImage::Format_RGB32);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setFont(list->font());
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(4, 0), QSize(row.width() * 4 - 4, row.height())), Qt::AlignVCenter, entry.Text);
        }
        entry.Whole = InkRuns(whole, whole.rect(), qRgb(0, 0, 0));
        entries << entry;
    }
    return entries;
}

QScreen* ScreenWithRatio(int ratio)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (qRound(screen->devicePixelRatio()) == ratio)
            return screen;
    return nullptr;
}

}  // namespace

class TestEveryScale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nothingLost_data();
    void nothingLost();
    void wholeLinesInTextBlocks_data();
    void wholeLinesInTextBlocks();
    void tabRowArrowsGrow_data();
    void tabRowArrowsGrow();
    void listEntriesWholeAndEven_data();
    void listEntriesWholeAndEven();

private:
    void AddScales();
    TWindowSeen at96_;
};

void TestEveryScale::initTestCase()
{
    SetUpProgram(*qApp);
    if (LoadUiFontFamily() != QLatin1String("Tahoma"))
        QSKIP("no Tahoma here (install fonts-wine)");
    QCOMPARE(QGuiApplication::screens().size(), 3);
    at96_ = SeeWindows(TScale{}, ScreenWithRatio(1));
    QVERIFY(!at96_.Lines.empty());
    QCOMPARE(at96_.Pictures.size(), std::size_t(10));
}

// Screen resolutions as Qt reports them (ratio Floor(ppi / 96), the rest as
// the logical resolution), and scale factors as the program splits them.
void TestEveryScale::AddScales()
{
    QTest::addColumn<TScale>("scale");
    QTest::addColumn<int>("ratio");
    const auto add = [](const char* name, int ppi, int ratio) {
        QTest::newRow(name) << ScaleFor(ppi, UiLineHeight) << ratio;
    };
    add("96 ppi", 96, 1);
    add("120 ppi", 120, 1);
    add("144 ppi", 144, 1);
    add("168 ppi", 168, 1);
    add("192 ppi", 96, 2);
    add("240 ppi", 120, 2);
    add("288 ppi", 96, 3);
    // Where the window Qt would double or triple does not fit the screen,
    // it is built at the screen's own pixels (device pixel ratio 1).
    const auto fitted = [](const char* name, int ppi, int ratio, QSize workArea) {
        const TBuildScale build =
            ChooseBuildScale(ppi, ratio, FittedClientSizes(), workArea, kFrameAllowance, UiLineHeight);
        QTest::newRow(name) << build.Scale << qRound(build.DevicePixelRatio);
    };
    fitted("192 ppi on 1280x720", 96, 2, {1280, 720});
    fitted("192 ppi on 1024x600", 96, 2, {1024, 600});
    fitted("288 ppi on 1920x1080", 96, 3, {1920, 1080});
    for (const char* factor : {"1.25", "1.5", "2"}) {
        const TScaleFactorSplit split = SplitScaleFactor(factor);
        const int ratio = split.QtFactor.isEmpty() ? 1 : split.QtFactor.toInt();
        QTest::newRow(qPrintable(QStringLiteral("QT_SCALE_FACTOR=%1").arg(QLatin1String(factor))))
            << ScaleFor(qRound(kDesignPpi * split.ResolutionFactor), UiLineHeight) << ratio;
    }
}

void TestEveryScale::nothingLost_data()
{
    AddScales();
}

void TestEveryScale::nothingLost()
{
    QFETCH(TScale, scale);
    QFETCH(int, ratio);
    QScreen* screen = ScreenWithRatio(ratio);
    QVERIFY(screen);
    const TWindowSeen seen = SeeWindows(scale, screen);
    const double k = scale.Factor();

    // Text blocks: the same lines, each shown to the same extent, none
    // wider than the block.
    QCOMPARE(seen.Lines.size(), at96_.Lines.size());
    for (const auto& [name, lines96] : at96_.Lines) {
        const QList<TLineSeen>& lines = seen.Lines.at(name);
        for (int i = 0; i < std::max(lines.size(), lines96.size()); ++i) {
            const TLineSeen shown = i < lines.size() ? lines[i] : TLineSeen();
            const TLineSeen shown96 = i < lines96.size() ? lines96[i] : TLineSeen();
            if (shown.Visible == 0 && shown96.Visible == 0)
                continue;
            const QString where = QStringLiteral("%1, line %2").arg(name).arg(i + 1);
            QVERIFY2(shown.Text == shown96.Text,
                     qPrintable(where + QStringLiteral(": \"%1\" instead of \"%2\"").arg(shown.Text, shown96.Text)));
            QVERIFY2(std::abs(shown.Visible - shown96.Visible) <= kLineTolerance,
                     qPrintable(where + QStringLiteral(" \"%1\": %2 of it shown, %3 at 96 ppi")
                                            .arg(shown.Text).arg(shown.Visible).arg(shown96.Visible)));
            QVERIFY2(shown.Fits, qPrintable(where + QStringLiteral(" \"%1\" is wider than the block").arg(shown.Text)));
        }
    }

    // Captions: the whole text inside the box, clear of what it is clear of
    // at 96 ppi, and no more of its letters covered.
    QCOMPARE(seen.Captions.size(), at96_.Captions.size());
    for (const auto& [name, caption96] : at96_.Captions) {
        const TCaptionSeen& caption = seen.Captions.at(name);
        QVERIFY2(caption.InkInside, qPrintable(name + QStringLiteral(": letters outside the box")));
        QVERIFY2(caption.ShownWhole, qPrintable(name + QStringLiteral(": letters cut off")));
        for (const QString& neighbour : caption96.ClearOf)
            QVERIFY2(caption.ClearOf.count(neighbour),
                     qPrintable(QStringLiteral("%1 runs into %2").arg(name, neighbour)));
        QVERIFY2(caption.HiddenAbove <= caption96.HiddenAbove + 0.02,
                 qPrintable(QStringLiteral("%1: %2 of the letters above the baseline covered, %3 at 96 ppi")
                                .arg(name).arg(caption.HiddenAbove).arg(caption96.HiddenAbove)));
        QVERIFY2(caption.HiddenBelow <= caption96.HiddenBelow + 0.02,
                 qPrintable(QStringLiteral("%1: %2 of the letters below the baseline covered, %3 at 96 ppi")
                                .arg(name).arg(caption.HiddenBelow).arg(caption96.HiddenBelow)));
    }

    // Pictures: drawn at the scale times the device pixel ratio, shown one
    // for one, cut by the box as at 96 ppi (within the rounding of the
    // box's edges and of the picture's size).
    QCOMPARE(seen.Pictures.size(), at96_.Pictures.size());
    for (const auto& [name, picture96] : at96_.Pictures) {
        const TPictureSeen& picture = seen.Pictures.at(name);
        QCOMPARE(picture.Own, picture96.Own);
        QCOMPARE(picture.Pixels, ScaledPictureSize(picture.Own, k * ratio));
        QCOMPARE(picture.PixelRatio, double(ratio));
        QVERIFY2(picture.ShownAsDrawn, qPrintable(name + QStringLiteral(" is not shown pixel for pixel")));
        const QSize box = picture.Box.size() * ratio;
        const QSize cut = picture.Pixels - box;
        const QSize cut96 = picture96.Pixels - picture96.Box.size();
        QVERIFY2(std::abs(cut.width() - cut96.width() * k * ratio) <= ratio + 1 &&
                     std::abs(cut.height() - cut96.height() * k * ratio) <= ratio + 1,
                 qPrintable(QStringLiteral("%1: %2x%3 device pixels cut, %4x%5 at 96 ppi")
                                .arg(name).arg(cut.width()).arg(cut.height()).arg(cut96.width()).arg(cut96.height())));
    }
}

void TestEveryScale::wholeLinesInTextBlocks_data()
{
    AddScales();
}

// On the page whose blocks take input, the caret scrolls a block by whole
// lines of its pitch, and a selection fills whole lines of it.
void TestEveryScale::wholeLinesInTextBlocks()
{
    QFETCH(TScale, scale);
    QFETCH(int, ratio);
    QScreen* screen = ScreenWithRatio(ratio);
    QVERIFY(screen);
    TForm1 form(scale);
    form.setScreen(screen);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
    form.PageControl1->SetActivePage(kTk65600b);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int pitch = scale.LinePitch();

    // Memo41 shows two lines and part of the third, "мкГн"; the caret
    // brings it into view by one whole line.
    auto* memo = qobject_cast<TTextBlock*>(form.ElementWidget("Memo41"));
    QVERIFY(memo);
    QCOMPARE(memo->LinePitch(), pitch);
    QVERIFY(memo->height() > 2 * pitch && memo->height() < 3 * pitch);
    const QPoint inMemo = memo->mapTo(&form, QPoint(10, pitch / 2));
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, inMemo);
    QCOMPARE(QApplication::focusWidget(), memo);
    QScrollBar* bar = memo->verticalScrollBar();
    QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(bar->value(), pitch);
    QVERIFY(memo->cursorRect().bottom() < memo->height());

    // Select All: every row of every line in view is filled, across the
    // same columns from the line's top to the next line's top.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    const QImage image = memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QColor fillText = QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
    const auto selected = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c == fill || c == fillText;
    };
    for (int line = 0; (line + 1) * pitch <= memo->height(); ++line) {
        const int top = line * pitch * ratio, bottom = (line + 1) * pitch * ratio - 1;
        int filled = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (!selected(x, (top + bottom) / 2))
                continue;
            ++filled;
            for (int y = top; y <= bottom; ++y)
                QVERIFY2(selected(x, y), qPrintable(QStringLiteral("line %1: device pixel %2,%3 not filled")
                                                        .arg(line).arg(x).arg(y)));
        }
        QVERIFY2(filled > 20 * ratio, qPrintable(QStringLiteral("line %1 is not filled").arg(line)));
    }
}

void TestEveryScale::tabRowArrowsGrow_data()
{
    AddScales();
}

// The two arrows at the tab row's right end grow with the window like
// everything else: the buttons by the scale, their glyphs by the scale and
// the device pixel ratio.
void TestEveryScale::tabRowArrowsGrow()
{
    QFETCH(TScale, scale);
    QFETCH(int, ratio);
    QScreen* screen = ScreenWithRatio(ratio);
    QVERIFY(screen);
    const QRect glyph96 = LeftArrowGlyph(TScale{}, ScreenWithRatio(1));
    QVERIFY(glyph96.height() >= 7);
    QSize button;
    const QRect glyph = LeftArrowGlyph(scale, screen, &button);
    QVERIFY2(!glyph.isEmpty(), "no working left arrow with the About page active");
    QCOMPARE(button, scale.Size(TPageControl::kArrowSize));
    // Its height, that is, within a fifth: the style draws a triangle about
    // half as wide as it is high, in steps of whole pixels.
    const double k = scale.Factor() * ratio;
    QVERIFY2(std::abs(glyph.height() - glyph96.height() * k) <= 0.2 * glyph96.height() * k,
             qPrintable(QStringLiteral("the glyph is %1 device pixels high, %2 at 96 ppi x %3")
                            .arg(glyph.height()).arg(glyph96.height()).arg(k)));
}

void TestEveryScale::listEntriesWholeAndEven_data()
{
    AddScales();
}

void TestEveryScale::listEntriesWholeAndEven()
{
    QFETCH(TScale, scale);
    QFETCH(int, ratio);
    QScreen* screen = ScreenWithRatio(ratio);
    QVERIFY(screen);
    const QList<TEntrySeen> at96 = ListEntries(TScale{}, ScreenWithRatio(1));
    const QList<TEntrySeen> entries = ListEntries(scale, screen);
    QCOMPARE(entries.size(), at96.size());
    const double k = scale.Factor() * ratio;
    const auto spread = [](const QList<int>& gaps) {
        return gaps.isEmpty() ? 0 : *std::max_element(gaps.begin(), gaps.end()) -
                                        *std::min_element(gaps.begin(), gaps.end());
    };
    for (int i = 0; i < entries.size(); ++i) {
        const TEntrySeen& entry = entries[i];
        // Whole: every column of its letters shows, as they are drawn
        // unclipped.
        QVERIFY2(entry.Shown.Width() == entry.Whole.Width(),
                 qPrintable(QStringLiteral("\"%1\" is cut: %2 of its %3 device pixels shown")
                                .arg(entry.Text).arg(entry.Shown.Width()).arg(entry.Whole.Width())));
        // Evenly spaced: the gaps between its letters differ among
        // themselves by no more than at 96 ppi, both scaled, and one pixel
        // of the 96-ppi window scaled (at least two device pixels: hinting
        // at another size moves a letter by one).
        if (QByteArrayView(QTest::currentDataTag()) == "240 ppi")
            QEXPECT_FAIL("", "Qt doubles the 120-ppi window: letters hinted at 28 device pixels on 14-pixel "
                             "advances", Abort);
        const int gaps = spread(entry.Shown.Gaps), gaps96 = spread(at96[i].Shown.Gaps);
        QVERIFY2(gaps <= gaps96 * k + std::max(2, qRound(k)),
                 qPrintable(QStringLiteral("\"%1\": gaps between its letters from %2 to %3 device pixels, "
                                           "%4 pixels apart at 96 ppi")
                                .arg(entry.Text)
                                .arg(*std::min_element(entry.Shown.Gaps.begin(), entry.Shown.Gaps.end()))
                                .arg(*std::max_element(entry.Shown.Gaps.begin(), entry.Shown.Gaps.end()))
                                .arg(gaps96)));
    }
}

int main(int argc, char** argv)
{
    // Three screens side by side, at 96, 192 and 288 ppi: Qt draws on them at
    // device pixel ratios 1, 2 and 3 by its scaling by resolution, as on an
    // X11 screen, 1920x1080 of its units each. (The offscreen platform's
    // own "dpr" reaches the screens but, from Qt 6.6 on, not the windows.)
    return zelvanor::testing::RunOnOffscreenScreens<TestEveryScale>(argc, argv, R"({"screens": [
            {"name": "ratio1", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "ratio2", "x": 1920, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 192, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "ratio3", "x": 5760, "y": 0, "width": 5760, "height": 3240, "logicalDpi": 288, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
}

#include "tst_everyscale.moc"
