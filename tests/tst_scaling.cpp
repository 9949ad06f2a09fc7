// Scaling a window built for 96 ppi to the screen's resolution: the rule as
// a pure function, and both windows built with it.
#include <QApplication>
#include <QTest>
#include <map>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "app/windowscale.h"
#include "base/scaling.h"
#include "platform/application.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"

using namespace zelvanor;
using namespace zelvanor::testing;

Q_DECLARE_METATYPE(zelvanor::TScale)

namespace {

// Line heights of Wine's Tahoma by pixel size, as its table of vertical
// extents gives them.
int TahomaLineHeight(int pixelSize)
{
    static const std::map<int, int> heights = {{8, 10}, {11, 13}, {12, 16}, {14, 19}, {17, 22}};
    const auto it = heights.find(pixelSize);
    return it != heights.end() ? it->second : -1;
}

bool UsesTahoma()
{
    return LoadUiFontFamily() == QLatin1String("Tahoma");
}

}  // namespace

namespace QTest {
template <>
char* toString(const TScale& s)
{
    return qstrdup(QStringLiteral("ppi %1, font %2 px, x%3/%4")
                       .arg(s.Ppi).arg(s.WindowFontPixels).arg(s.Numerator).arg(s.Denominator)
                       .toUtf8().constData());
}
}  // namespace QTest

class TestScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mulDiv_data();
    void mulDiv();
    void scaleFor_data();
    void scaleFor();
    void edges_data();
    void edges();
    void measuredLineHeights();
    void bothWindowsAreScaled();
    void scaleFactorSplit_data();
    void scaleFactorSplit();
    void xftDpi_data();
    void xftDpi();
};

void TestScaling::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestScaling::mulDiv_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("result");
    QTest::newRow("exact") << 26 << 19 << 13 << 38;
    QTest::newRow("rounds down") << 8 << 19 << 13 << 12;      // 11.69
    QTest::newRow("rounds up") << 11 << 120 << 96 << 14;      // 13.75
    QTest::newRow("half away from zero") << 11 << 144 << 96 << 17;  // 16.5
    QTest::newRow("negative half") << -7 << 1 << 2 << -4;
    QTest::newRow("negative") << -11 << 72 << 120 << -7;      // -6.6
    QTest::newRow("zero") << 0 << 19 << 13 << 0;
    QTest::newRow("no divisor") << 5 << 3 << 0 << -1;
    QTest::newRow("large product") << 100000 << 100000 << 1000 << 10000000;
}

void TestScaling::mulDiv()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, result);
    QCOMPARE(MulDiv(a, b, c), result);
}

void TestScaling::scaleFor_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<TScale>("expected");
    QTest::newRow("96 ppi: as built") << 96 << TScale{};
    // 11 x 100/96 rounds to 11: one line is still 13 pixels, nothing scales.
    QTest::newRow("100 ppi") << 100 << TScale{100, 11, 13, 13};
    // Window font 14 px, its line 19: places and element fonts x 19/13.
    QTest::newRow("120 ppi") << 120 << TScale{120, 14, 19, 13};
    // Window font 17 px (16.5), its line 22: x 22/13.
    QTest::newRow("144 ppi") << 144 << TScale{144, 17, 22, 13};
    // Window font 8 px, its line 10: x 10/13.
    QTest::newRow("72 ppi") << 72 << TScale{72, 8, 10, 13};
}

void TestScaling::scaleFor()
{
    QFETCH(int, ppi);
    QFETCH(TScale, expected);
    QList<int> measured;
    const TScale scale = ScaleFor(ppi, [&](int pixelSize) {
        measured << pixelSize;
        return TahomaLineHeight(pixelSize);
    });
    QCOMPARE(scale, expected);
    // The font is measured once, at the window's scaled font size, and not
    // at all at 96 ppi.
    QCOMPARE(measured, ppi == 96 ? QList<int>{} : QList<int>{expected.WindowFontPixels});
    QCOMPARE(scale.IsIdentity(), expected.Numerator == 13);
}

void TestScaling::edges_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("scaled");
    // x 19/13; the size is the scaled right or bottom edge less the scaled
    // left or top edge, which may differ from the scaled size.
    QTest::newRow("ListBox1") << QRect(0, 8, 97, 363) << QRect(0, 12, 142, 530);
    QTest::newRow("PageControl1") << QRect(103, 8, 490, 363) << QRect(151, 12, 716, 530);
    QTest::newRow("Memo41") << QRect(5, 24, 436, 30) << QRect(7, 35, 638, 44);
    QTest::newRow("empty") << QRect(3, 3, 0, 0) << QRect(4, 4, 0, 0);
}

void TestScaling::edges()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, scaled);
    const TScale scale{120, 14, 19, 13};
    QCOMPARE(scale.Rect(rect), scaled);
    QCOMPARE(TScale{}.Rect(rect), rect);
    QCOMPARE(scale.Size(QSize(594, 373)), QSize(868, 545));
}

// The real font's line heights, as the window is scaled by them.
void TestScaling::measuredLineHeights()
{
    QCOMPARE(UiLineHeight(11), 13);
    if (!UsesTahoma())
        QSKIP("no Tahoma here (install fonts-wine)");
    for (int pixelSize : {8, 12, 14, 17})
        QCOMPARE(UiLineHeight(pixelSize), TahomaLineHeight(pixelSize));
    QCOMPARE(ScaleFor(120, UiLineHeight), (TScale{120, 14, 19, 13}));
    // The offscreen screen has 96 ppi: nothing scales.
    QCOMPARE(ScreenScale(), TScale{});
}

void TestScaling::bothWindowsAreScaled()
{
    const TScale scale{120, 14, 19, 13};
    TForm1 form(scale);
    TForm2 viewer(scale);
    form.PageControl1->SetActivePage(8);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.size(), QSize(868, 545));
    QCOMPARE(form.font().pixelSize(), 14);
    QCOMPARE(form.ListBox1->geometry(), QRect(0, 12, 142, 530));
    QCOMPARE(form.PageControl1->geometry(), QRect(151, 12, 716, 530));
    const int windowLine = LineMetricsOf(form.font()).Height;
    QCOMPARE(form.ListBox1->visualItemRect(form.ListBox1->item(1)).top(), windowLine);
    // The display area's margins scale too: 4 -> 6, 24 -> 35.
    QCOMPARE(form.Page(8)->geometry(), QRect(6, 35, 716 - 12, 530 - 35 - 6));

    // Every text is drawn in the window's font, one line of it per line
    // pitch of 19 pixels.
    QWidget* memo = form.ElementWidget("Memo41");
    QCOMPARE(memo->geometry(), QRect(7, 35, 638, 44));
    QCOMPARE(memo->font().pixelSize(), 14);
    QCOMPARE(TextOf(memo)->LinePitch(), 19);
    // A text block on a page that takes no input, too.
    QWidget* view = form.ElementWidget("Memo1");
    QCOMPARE(view->geometry(), scale.Rect(3, 35, 212, 54));
    QCOMPARE(view->font().pixelSize(), 14);
    QCOMPARE(TextOf(view)->LinePitch(), 19);
    QWidget* button = form.ElementWidget("Button1");
    QCOMPARE(button->geometry(), scale.Rect(288, 120, 105, 25));
    QCOMPARE(button->font().pixelSize(), 14);

    // Captions keep their scaled place and size themselves in their font.
    TSurface* about = Measured(form.SurfaceOf("Label52"));
    const TPaintedItem* label52 = about->Item("Label52");
    QCOMPARE(label52->Rect.topLeft(), QPoint(70, 23));
    QCOMPARE(label52->Rect, TSurface::CaptionRect(70, 23, label52->Text, about->CaptionFont(*label52)));
    QCOMPARE(about->CaptionFont(*label52).pixelSize(), 14);
    QCOMPARE(about->LinePitch(), 19);
    QWidget* box = form.ElementWidget("GroupBox3");
    QCOMPARE(box->geometry(), scale.Rect(16, 226, 249, 87));
    QCOMPARE(form.SurfaceOf("Label_wmr")->Item("Label_wmr")->Rect.topLeft(), QPoint(13, 32));

    // The viewer: its client size and picture box scale, its place on the
    // screen does not.
    QCOMPARE(viewer.size(), QSize(938, 531));
    QCOMPARE(viewer.pos(), TForm2::kPosition);
    QCOMPARE(viewer.Items().front().Rect, QRect(0, 0, 937, 528));
    // Its surface is set up as the pages' are.
    QCOMPARE(viewer.LinePitch(), about->LinePitch());
    QCOMPARE(viewer.CaptionFont(), about->CaptionFont());
}

void TestScaling::scaleFactorSplit_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("forQt");
    QTest::addColumn<double>("resolutionFactor");
    // Below 2 Qt is asked for nothing: the windows take it all.
    QTest::newRow("1.25") << QByteArray("1.25") << QByteArray() << 1.25;
    QTest::newRow("1.5, spaced") << QByteArray(" 1.5 ") << QByteArray() << 1.5;
    // Qt doubles, the windows take the rest.
    QTest::newRow("2.5") << QByteArray("2.5") << QByteArray("2") << 1.25;
    QTest::newRow("3.75") << QByteArray("3.75") << QByteArray("3") << 1.25;
    // Whole factors, factors below 1 and what is no number stay Qt's.
    QTest::newRow("2") << QByteArray("2") << QByteArray("2") << 1.0;
    QTest::newRow("1") << QByteArray("1") << QByteArray("1") << 1.0;
    QTest::newRow("0.75") << QByteArray("0.75") << QByteArray("0.75") << 1.0;
    QTest::newRow("not a number") << QByteArray("big") << QByteArray("big") << 1.0;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 1.0;
}

void TestScaling::scaleFactorSplit()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, forQt);
    QFETCH(double, resolutionFactor);
    const TScaleFactorSplit split = SplitScaleFactor(value);
    QCOMPARE(split.QtFactor, forQt);
    QCOMPARE(split.ResolutionFactor, resolutionFactor);
}

// The resolution in the X resources, read as Qt reads it: what decides,
// before Qt starts, whether it enlarges the windows.
void TestScaling::xftDpi_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("as xrdb leaves it") << QByteArray("*customization:\t-color\nXft.dpi:\t192\nXft.antialias:\t1\n")
                                       << 192;
    QTest::newRow("last line, no line end") << QByteArray("Xft.antialias:\t1\nXft.dpi:\t144") << 144;
    // GNOME 3 once wrote a fraction: rounded, as Qt does.
    QTest::newRow("a fraction") << QByteArray("Xft.dpi:\t143.6\n") << 144;
    // Only the exact resource, with its tab; the last one counts, even
    // when it says nothing usable.
    QTest::newRow("a space, not a tab") << QByteArray("Xft.dpi: 192\n") << 0;
    QTest::newRow("another resource") << QByteArray("Xft.dpix:\t192\nXterm*Xft.dpi:\t192\n") << 0;
    QTest::newRow("the last one") << QByteArray("Xft.dpi:\t120\nXft.dpi:\t240\n") << 240;
    QTest::newRow("the last one is no number") << QByteArray("Xft.dpi:\t120\nXft.dpi:\tbig\n") << 120;
    QTest::newRow("the last one is 0") << QByteArray("Xft.dpi:\t120\nXft.dpi:\t0\n") << 0;
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0;
    QTest::newRow("huge") << QByteArray("Xft.dpi:\t1e300\n") << 0;
}

void TestScaling::xftDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(XftDpiOf(resources), dpi);
}

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
