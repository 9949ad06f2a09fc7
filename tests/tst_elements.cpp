// How page elements look and behave: captions, text blocks, the button, the
// group box, stacking, pages that take no input, colours and cursors.
// Pixels come from QWidget::grab(); mouse input goes through the window, as
// the platform delivers it, so that pages that take no input are tested as
// the user meets them.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTranslator>
#include <QScopeGuard>
#include <map>
#include <memory>
#include <tuple>
#include <set>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/button.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "toolkit/widgets/textview.h"
#include "fakes.h"
#include "repaint.h"

using namespace zelvanor;
using namespace zelvanor::testing;

Q_DECLARE_METATYPE(zelvanor::TScale)

namespace {

constexpr int kTk65600b = 8;     // TabSheet9
constexpr int kEmif07 = 9;       // TabSheet10
constexpr int kAbout = 10;       // TabSheet100

// Every element of the catalogue with the page it is on, group box
// children after their box.
struct TPlacedElement {
    const TCataloguePage* Page;
    const TPageElement* Element;
    const TPageElement* Parent;  // the group box, or none
};

QList<TPlacedElement> AllElements()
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

QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Pixels of one colour within a rectangle of an image.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Pixels that are not the given background within a rectangle.
int CountInk(const QImage& image, const QRect& rect, const QColor& background)
{
    const QRect r = rect.intersected(image.rect());
    return r.width() * r.height() - CountColour(image, r, background);
}

QColor Face()
{
    return InkOf(TColour::clBtnFace).Resolve();
}

// Changes the application's palette as the desktop does while the program
// runs. Qt tells the windows of a new application palette only once its
// event loop has been running for a while, which it never does in a test,
// so they are told here as Qt tells them then: each window gets an
// ApplicationPaletteChange, and passes the new palette down to its widgets.
void ChangeDesktopPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QEvent change(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::sendEvent(window, &change);
}

// The effective mouse pointer shape at a point of a window, as the
// platform picks it: the widget under the point that takes mouse input,
// or the nearest ancestor with a pointer of its own.
Qt::CursorShape CursorAt(QWidget* window, QPoint pos)
{
    QWidget* w = window->childAt(pos);
    for (; w; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_SetCursor))
            return w->cursor().shape();
    return Qt::ArrowCursor;
}

}  // namespace

class TestElements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Font
    void uiFont();
    void fontFallbackWarns_data();
    void fontFallbackWarns();

    // Captions
    void captionSizes_data();
    void captionSizes();
    void captionBoxIsOpaqueWithTrailingSpace();
    void captionBaseline();
    void captionGrowsKeepingLeftEdge();
    void ampersandRule_data();
    void ampersandRule();
    void clicks_data();
    void clicks();

    // Text blocks
    void textBlockKindFollowsPage();
    void textViewsLayOutWhenFirstDrawn();
    void textViewDrawsAsTextBlock_data();
    void textViewDrawsAsTextBlock();
    void textBlockLines_data();
    void textBlockLines();
    void wordWrapPushesParagraphsDown_data();
    void wordWrapPushesParagraphsDown();
    void memo41ScrollsByWholeLines();
    void editingKeysChangeNothing_data();
    void editingKeysChangeNothing();
    void enterIsTakenAndDoesNothing();
    void ctrlCCopiesPlainText();
    void tabMovesOnFromABlock();
    void rightClickFocusesAndOffersCopyAndSelectAll();
    void contextMenuSpeaksTheLocalesLanguage_data();
    void contextMenuSpeaksTheLocalesLanguage();
    void selectionShownOnlyWhileFocused();
    void selectionStaysWhileContextMenuIsOpen();
    void selectionFillsWholeLines_data();
    void selectionFillsWholeLines();
    void selectionLeavesNothingStale_data();
    void selectionLeavesNothingStale();

    // The button
    void buttonLook();
    void buttonArrowKeysMoveFocus_data();
    void buttonArrowKeysMoveFocus();

    // The group box
    void groupBoxFrame();

    // Stacking
    void coveredItems_data();
    void coveredItems();

    // Pages that take no input
    void disabledPageDrawsLikeEnabled_data();
    void disabledPageDrawsLikeEnabled();
    void disabledPageRefusesInput_data();
    void disabledPageRefusesInput();

    // Cursors and colours
    void cursors_data();
    void cursors();
    void fixedColours_data();
    void fixedColours();
    void paletteChangeShows();
    void paintingChangesNoPalette();

    // The page control and the list
    void pageDisplayArea();
    void listLook();

private:
    TPage* ShowPage(int position);
    QWidget* Element(const char* name) const;
    TTextBlock* Block(const char* name) const;
    TTextElement* Text(const char* name) const;
    QPoint InWindow(QWidget* widget, QPoint pos) const;
    QPoint CaptionPoint(const char* name, QPoint offset = {2, 6}) const;

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    TFakeOpener opener_;
    TFakeClipboard clipboard_;
};

void TestElements::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestElements::init()
{
    opener_.Opened.clear();
    clipboard_.Texts.clear();
    QVERIFY(OpenWindows(form_, viewer_, clipboard_, opener_));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestElements::cleanup()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    viewer_.reset();
    form_.reset();
}

TPage* TestElements::ShowPage(int position)
{
    form_->PageControl1->SetActivePage(position);
    return form_->Page(position);
}

QWidget* TestElements::Element(const char* name) const
{
    return form_->ElementWidget(name);
}

TTextBlock* TestElements::Block(const char* name) const
{
    return qobject_cast<TTextBlock*>(form_->ElementWidget(name));
}

TTextElement* TestElements::Text(const char* name) const
{
    return TextOf(form_->ElementWidget(name));
}

QPoint TestElements::InWindow(QWidget* widget, QPoint pos) const
{
    return widget->mapTo(form_.get(), pos);
}

// A point inside a painted caption, in window coordinates.
QPoint TestElements::CaptionPoint(const char* name, QPoint offset) const
{
    TSurface* surface = Measured(form_->SurfaceOf(name));
    return InWindow(surface, surface->Item(name)->Rect.topLeft() + offset);
}

// ---------------------------------------------------------------- font

void TestElements::uiFont()
{
    const QFont font = UiFont();
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    QCOMPARE(font.hintingPreference(), QFont::PreferFullHinting);
    QCOMPARE(LineMetricsOf(font).Height, 13);
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    QCOMPARE(QFontInfo(font).family(), LoadUiFontFamily());
    // The classic baseline: 11 pixels below the line's top.
    QCOMPARE(LineMetricsOf(font), (TLineMetrics{13, 11}));
    QCOMPARE(LineMetricsOf(UiFont(14)).Height, 19);
    QCOMPARE(LineMetricsOf(UiFont(17)).Height, 22);
}

void TestElements::fontFallbackWarns_data()
{
    // The font file the look-up is given, and what the warning says of it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/tahoma.ttf")
                             << QStringLiteral("font was not found (install the Debian package fonts-wine)");
    // A Tahoma file cut short (its first 600 bytes), and an empty one.
    QTest::newRow("truncated") << QStringLiteral(ZELVANOR_TEST_DATA "/tahoma-truncated.ttf")
                               << QStringLiteral("font file " ZELVANOR_TEST_DATA "/tahoma-truncated.ttf cannot be read");
    QTest::newRow("empty") << QStringLiteral("EMPTY") << QStringLiteral("font file EMPTY cannot be read");
}

// Without the font, one line in the program's logging category says so.
void TestElements::fontFallbackWarns()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (file == QLatin1String("EMPTY")) {
        file = dir.filePath(QStringLiteral("tahoma.ttf"));
        says.replace(QLatin1String("EMPTY"), file);
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    QVERIFY(file.startsWith(u'/'));
    // Qt's test message handler sees the warning (and checks that it comes
    // once); this one, put before it, notes the category it comes in.
    static QList<std::pair<QByteArray, QString>> seen;
    static QtMessageHandler next = nullptr;
    seen.clear();
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        seen.append({QByteArray(context.category), message});
        next(type, context, message);
    });
    const QRegularExpression warning(QStringLiteral("^the No Such Family Anywhere "));
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::failOnWarning(warning);
    const QString family = FindUiFontFamily(QStringLiteral("No Such Family Anywhere"), {file});
    qInstallMessageHandler(next);
    QCOMPARE(family, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].first, QByteArray("zelvanor"));
    const QString text = seen[0].second;
    QVERIFY(text.contains(QLatin1String("No Such Family Anywhere")));
    QVERIFY2(text.contains(says), qPrintable(text));
    QCOMPARE(text.contains(QLatin1String("not found")), !QFile::exists(file));
    QVERIFY(!text.contains(u'\n'));
}

// ---------------------------------------------------------------- captions

// Wine's Tahoma draws and measures a few letters at 11 pixels one pixel
// narrower or wider than the Tahoma the listed sizes were measured with
// (no hinting setting of Qt brings them closer; without antialiasing and
// with full hinting, as the program draws, most texts measure exactly).
// The measurement decides, so with Wine's font these texts are this much
// wider (or narrower) than listed.
const std::map<QString, int>& WineTahomaDifferences()
{
    static const std::map<QString, int> differences = {
        {QStringLiteral("Корпус:"), -1},
        {QStringLiteral("Маркировка:"), -2},
        {QStringLiteral("Замечание:"), +1},
        {QStringLiteral("Примечание (Nokia) "), +1},
        {QStringLiteral("По мотивам темы"), +1},
        {QStringLiteral("Пополнение Webmoney  через смс"), +1},
        {QStringLiteral("FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA"), -2},
        {QStringLiteral("Вариант замены перемычками: НЕВОЗМОЖЕН - ЭТО ПРЕОБРАЗОВАТЕЛЬ "), +1},
        {QStringLiteral("Генератор подсветки = White LED Driver (TK65600B)"), -4},
        {QStringLiteral("Контроллер карты MMC (LP3928TLX-1828)"), -4},
        {QStringLiteral("Одноканальные усилители звука (IHF Amp) (LM4890ITLX, LM4890IBLX, LM4990ITLX)"), -4},
        {QStringLiteral("ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-1K010F2, 24 вывода)"), -6},
        {QStringLiteral("ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-COM01F2, 25 выводов)"), -6},
        {QStringLiteral("ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-LCD02F3, 24 вывода)"), -6},
        {QStringLiteral("ЭМИ-фильтр карты MMC (EMIF04-MMC02F2)"), -3},
        {QStringLiteral("ЭМИ-фильтр сигнала сброса дисплея, ЭМИ-фильтр кнопок (EMIF02-MIC02F2)"), -5},
    };
    return differences;
}

bool UsesWineTahoma()
{
    return LoadUiFontFamily() == QLatin1String("Tahoma") && !QFontDatabase::applicationFontFamilies(0).isEmpty();
}

void TestElements::captionSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const TPlacedElement& placed : AllElements()) {
        const TPageElement& e = *placed.Element;
        if (e.Kind != TElementKind::Caption)
            continue;
        QString text = ToQString(e.Caption);
        // The listed sizes of the notice line, the version line and the two
        // credited names were measured for other wordings than ours.
        if (e.Name == "Label53" || e.Name == "Label52" || e.Name == "Label55" || e.Name == "Label56")
            continue;
        // The EMIF07 page's title is mended; its listed size is that of the
        // title it had, the EMIF10-LCD02F3 page's.
        if (e.Name == "Label60")
            text = QStringLiteral("ЭМИ-фильтр дисплея, ЭМИ-фильтр клавиатуры (EMIF10-LCD02F3, 24 вывода)");
        QTest::newRow(e.Name.data()) << ToQString(e.Name) << text << e.Width << e.Height;
    }
}

// A caption's box is its text measured on one line, one line high; the
// listed sizes are those measurements at 96 ppi.
void TestElements::captionSizes()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, height);
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    TSurface* surface = Measured(form_->SurfaceOf(name.toStdString()));
    QVERIFY(surface);
    const TPaintedItem* item = surface->Item(name.toStdString());
    const QFont font = surface->CaptionFont(*item);
    const TPageElement* element = ElementByName(name.toStdString());
    QCOMPARE(item->Rect, QRect(element->Left, element->Top,
                               QFontMetrics(font).horizontalAdvance(item->Text), 13));
    if (UsesWineTahoma()) {
        const auto difference = WineTahomaDifferences().find(text);
        if (difference != WineTahomaDifferences().end())
            width += difference->second;
    }
    QCOMPARE(TSurface::CaptionRect(0, 0, text, font).size(), QSize(width, height));
}

// The box is filled with the button face colour as wide as the text with
// its trailing space, and nothing is painted beyond it.
void TestElements::captionBoxIsOpaqueWithTrailingSpace()
{
    TPageElement label3 = *ElementByName("Label3");  // "Применяется: "
    label3.Left = 5;
    label3.Top = 7;
    TMarkedSurface surface;
    surface.resize(120, 30);
    surface.AddCaption(CaptionItemOf(label3, {}, {}));
    surface.EnsureCaptionsMeasured();
    const QRect box = surface.Item("Label3")->Rect;
    QCOMPARE(box.topLeft(), QPoint(5, 7));
    const QFont font = surface.CaptionFont(*surface.Item("Label3"));
    QCOMPARE(box.width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("Применяется: ")));
    QVERIFY(box.width() > QFontMetrics(font).horizontalAdvance(QStringLiteral("Применяется:")));
    const QImage image = Grab(&surface);
    const QColor green = InkOf(TColour::clGreen).Resolve();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = Pixel(image, x, y);
            if (box.contains(x, y))
                QVERIFY2(c == Face() || c == green, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            else
                QCOMPARE(c, TMarkedSurface::kMark);
        }
    }
    // The trailing space is drawn as background.
    const int spaceLeft = box.left() + QFontMetrics(font).horizontalAdvance(QStringLiteral("Применяется:"));
    QCOMPARE(CountColour(image, QRect(spaceLeft, box.top(), box.right() - spaceLeft + 1, box.height()), Face()),
             (box.right() - spaceLeft + 1) * box.height());
}

// Letters stand on a baseline 11 pixels below the box's top: capitals fill
// rows 4 to 11 of the 13, the tails of р and у rows 12 and 13.
void TestElements::captionBaseline()
{
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    TPageElement korpus = *ElementByName("Label1");  // "Корпус:"
    korpus.Left = 0;
    korpus.Top = 0;
    TMarkedSurface surface;
    surface.resize(60, 13);
    surface.AddCaption(CaptionItemOf(korpus, {}, {}));
    const QImage image = Grab(&surface);
    const QColor green = InkOf(TColour::clGreen).Resolve();
    QList<int> inkRows;
    for (int y = 0; y < 13; ++y)
        if (CountColour(image, QRect(0, y, 40, 1), green) > 0)
            inkRows << y + 1;
    QCOMPARE(inkRows, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The capital К alone: rows 4 to 11.
    QList<int> kRows;
    for (int y = 0; y < 13; ++y)
        if (CountColour(image, QRect(0, y, 5, 1), green) > 0)
            kRows << y + 1;
    QCOMPARE(kRows, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11}));
}

// LbCopied1 grows from "-" to the confirmation; its left edge stays at 95
// within GroupBox3, and the new text is painted at once.
void TestElements::captionGrowsKeepingLeftEdge()
{
    ShowPage(kAbout);
    TSurface* box = Measured(form_->SurfaceOf("LbCopied1"));
    QCOMPARE(box->objectName(), QStringLiteral("GroupBox3"));
    const QRect before = box->Item("LbCopied1")->Rect;
    QCOMPARE(before.topLeft(), QPoint(95, 22));
    QCOMPARE(before.width(), QFontMetrics(box->CaptionFont(*box->Item("LbCopied1"))).horizontalAdvance(u'-'));
    const QColor lime = InkOf(TColour::clLime).Resolve();
    QVERIFY(CountColour(Grab(box), QRect(before.right() + 1, 22, 100, 13), lime) == 0);

    form_->Label_wmrClick();
    QCOMPARE(clipboard_.Texts, QStringList{QStringLiteral("R173846209358")});
    const QRect after = box->Item("LbCopied1")->Rect;
    const QString copied = QStringLiteral("скопировано в буфер");
    QCOMPARE(after, TSurface::CaptionRect(95, 22, copied, box->CaptionFont(*box->Item("LbCopied1"))));
    QVERIFY(after.width() > before.width());
    const QImage image = Grab(box);
    QVERIFY(CountColour(image, QRect(after.right() - 10, 22, 11, 13), lime) > 0);
    QCOMPARE(CountColour(image, QRect(after.right() + 1, 22, 3, 13), lime), 0);
}

void TestElements::ampersandRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("underlined");  // index in shown, or -1
    QTest::newRow("single marks the next") << "&Copy" << "Copy" << 0;
    QTest::newRow("inside") << "Co&py" << "Copy" << 2;
    QTest::newRow("double draws one") << "a&&b" << "a&b" << -1;
    QTest::newRow("plain") << "Копия" << "Копия" << -1;
    QTest::newRow("empty measures a space") << "" << " " << -1;
}

void TestElements::ampersandRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, underlined);

    const QFont font = UiFont();
    QCOMPARE(TSurface::CaptionRect(3, 4, text, font), QRect(3, 4, QFontMetrics(font).horizontalAdvance(shown), 13));

    TMarkedSurface surface;
    surface.resize(60, 13);
    surface.AddCaption({.Name = QStringLiteral("Caption"), .Text = text});
    const QImage drawn = Grab(&surface);

    // The same letters drawn plainly, underlined where the ampersand says.
    QImage expected(drawn.size(), QImage::Format_RGB32);
    expected.fill(TMarkedSurface::kMark);
    {
        QPainter painter(&expected);
        const QRect box = TSurface::CaptionRect(0, 0, text, font);
        painter.fillRect(box, Face());
        painter.setFont(font);
        painter.setPen(InkOf(TColour::clWindowText).Resolve());
        DrawTextLine(painter, box, shown, false);
        if (underlined >= 0) {
            QFont underline = font;
            underline.setUnderline(true);
            painter.setFont(underline);
            const int x = QFontMetrics(font).horizontalAdvance(shown.left(underlined));
            const QRect letter(x, 0, QFontMetrics(font).horizontalAdvance(shown.at(underlined)), 13);
            painter.fillRect(letter, Face());
            DrawTextLine(painter, letter, shown.mid(underlined, 1), false);
        }
    }
    QCOMPARE(drawn, expected);
}

void TestElements::clicks_data()
{
    // What a clickable caption (Label59, which opens the FAQ thread) and the
    // button (Button1, which shows the viewer) are given, and how often
    // their handler then runs. Mouse actions, each a button, a press point
    // and a release point: p = left press over, r = release over, o = move
    // off, O = release off, b = move back over, R/M = right/middle press and
    // release, d = double-click. Keys, to the button: f = focus by Tab,
    // s = Space press and release, S = Space press only, e = Enter,
    // k = keypad Enter, E/C/A = Enter with Shift/Ctrl/Alt.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("runs");
    QTest::newRow("caption: left press and release over it") << "Label59" << "pr" << 1;
    QTest::newRow("caption: released elsewhere") << "Label59" << "poO" << 0;
    QTest::newRow("caption: off and back before release") << "Label59" << "pobr" << 1;
    QTest::newRow("caption: right button") << "Label59" << "R" << 0;
    QTest::newRow("caption: middle button") << "Label59" << "M" << 0;
    QTest::newRow("caption: double-click runs once") << "Label59" << "d" << 1;
    QTest::newRow("caption: two separate clicks") << "Label59" << "prpr" << 1 + 1;
    QTest::newRow("button: left press and release over it") << "Button1" << "pr" << 1;
    QTest::newRow("button: press, move off, release") << "Button1" << "poO" << 0;
    QTest::newRow("button: press, off and back, release") << "Button1" << "pobr" << 1;
    QTest::newRow("button: right button") << "Button1" << "R" << 0;
    QTest::newRow("button: Space") << "Button1" << "fs" << 1;
    QTest::newRow("button: Space held down") << "Button1" << "fS" << 0;
    QTest::newRow("button: Enter") << "Button1" << "fe" << 1;
    QTest::newRow("button: keypad Enter") << "Button1" << "fk" << 1;
    QTest::newRow("button: Shift+Enter") << "Button1" << "fE" << 0;
    QTest::newRow("button: Ctrl+Enter") << "Button1" << "fC" << 0;
    QTest::newRow("button: Alt+Enter") << "Button1" << "fA" << 0;
}

void TestElements::clicks()
{
    QFETCH(QString, element);
    QFETCH(QString, actions);
    QFETCH(int, runs);
    const bool caption = element == QLatin1String("Label59");
    ShowPage(caption ? kAbout : kTk65600b);
    QWidget* button = caption ? nullptr : Element("Button1");
    QWindow* window = form_->windowHandle();
    const QPoint over = caption ? CaptionPoint("Label59") : InWindow(button, button->rect().center());
    const QPoint off = caption ? CaptionPoint("Label58") : InWindow(button, QPoint(-40, 12));
    for (QChar a : actions) {
        switch (a.toLatin1()) {
        case 'p': QTest::mousePress(window, Qt::LeftButton, {}, over); break;
        case 'r': QTest::mouseRelease(window, Qt::LeftButton, {}, over); break;
        case 'o': QTest::mouseMove(window, off); break;
        case 'b': QTest::mouseMove(window, over); break;
        case 'O': QTest::mouseRelease(window, Qt::LeftButton, {}, off); break;
        case 'R': QTest::mouseClick(window, Qt::RightButton, {}, over); break;
        case 'M': QTest::mouseClick(window, Qt::MiddleButton, {}, over); break;
        case 'd': QTest::mouseDClick(window, Qt::LeftButton, {}, over); break;
        case 'f': button->setFocus(Qt::TabFocusReason); break;
        case 's': QTest::keyClick(button, Qt::Key_Space); break;
        case 'S': QTest::keyPress(button, Qt::Key_Space); break;
        case 'e': QTest::keyClick(button, Qt::Key_Return); break;
        case 'k': QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier); break;
        case 'E': QTest::keyClick(button, Qt::Key_Return, Qt::ShiftModifier); break;
        case 'C': QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier); break;
        case 'A': QTest::keyClick(button, Qt::Key_Return, Qt::AltModifier); break;
        }
    }
    // Label59Click opens its address once per run; Button1Click shows the
    // viewer.
    if (caption)
        QCOMPARE(opener_.Opened.size(), runs);
    else
        QCOMPARE(viewer_->isVisible(), runs > 0);
}

// ---------------------------------------------------------------- text blocks

// Every text block exists from start-up under its name, in its place. On a
// page that takes input it is a full text box; on a page that takes none,
// where it is only ever drawn, a light view.
void TestElements::textBlockKindFollowsPage()
{
    int views = 0, blocks = 0;
    for (const TPlacedElement& placed : AllElements()) {
        const TPageElement& e = *placed.Element;
        if (e.Kind != TElementKind::TextBlock)
            continue;
        QWidget* widget = Element(e.Name.data());
        QVERIFY2(widget, e.Name.data());
        QCOMPARE(widget->objectName(), ToQString(e.Name));
        QCOMPARE(widget->geometry(), QRect(e.Left, e.Top, e.Width, e.Height));
        QVERIFY(form_->Page(PagePosition(placed.Page))->isAncestorOf(widget));
        QVERIFY(TextOf(widget));
        QCOMPARE(TextOf(widget)->Text(), JoinedText(e.Lines));
        if (placed.Page->Enabled) {
            QVERIFY2(qobject_cast<TTextBlock*>(widget), e.Name.data());
            ++blocks;
        } else {
            QVERIFY2(qobject_cast<TTextView*>(widget), e.Name.data());
            ++views;
        }
    }
    QCOMPARE(views, 39);
    QCOMPARE(blocks, 10);
}

// A view lays out its text when it is first drawn, not while the window is
// built: after start-up only the pages that were drawn have laid out
// theirs.
void TestElements::textViewsLayOutWhenFirstDrawn()
{
    const auto viewsOf = [this](int position) { return form_->Page(position)->findChildren<TTextView*>(); };
    for (int i = 0; i < kPageCount; ++i)
        for (TTextView* view : viewsOf(i))
            QVERIFY2(!view->HasDocument(), qPrintable(view->objectName()));
    QVERIFY(!viewsOf(0).isEmpty());
    ShowPage(0);
    for (TTextView* view : viewsOf(0))
        QTRY_VERIFY2(view->HasDocument(), qPrintable(view->objectName()));
    for (int i = 1; i < kPageCount; ++i)
        for (TTextView* view : viewsOf(i))
            QVERIFY2(!view->HasDocument(), qPrintable(view->objectName()));
}

void TestElements::textViewDrawsAsTextBlock_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colour");
    QTest::addColumn<TScale>("scale");
    const QByteArray wrapped = "Симптомы: нет изображения на дисплее, подсветка работает\nзамена фильтра\n";
    const QByteArray three = "первая строка\nвторая строка\nмкГн";
    QTest::newRow("wrapped paragraphs") << wrapped << 120 << 90 << int(TColour::clWindowText) << TScale{};
    QTest::newRow("last line cut at the bottom edge") << three << 200 << 30 << int(TColour::clMaroon) << TScale{};
    QTest::newRow("lines hidden below the bottom edge") << three << 200 << 17 << int(TColour::clGreen) << TScale{};
    QTest::newRow("word wider than the box") << QByteArray("EMIF03-SIM01F2/EMIF03-SIM02F2") << 60 << 40
                                             << int(TColour::clWindowText) << TScale{};
    QTest::newRow("empty") << QByteArray() << 100 << 20 << int(TColour::clWindowText) << TScale{};
    QTest::newRow("scaled for 120 ppi") << wrapped << 180 << 120 << int(TColour::clMaroon)
                                        << TScale{120, 14, 19, 13};
}

// A view is drawn pixel for pixel as a text block of the same element:
// the same font, colours, margins, line pitch, word wrap and clipping.
void TestElements::textViewDrawsAsTextBlock()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colour);
    QFETCH(TScale, scale);
    const TPageElement blockElement{.Name = "Block", .Kind = TElementKind::TextBlock, .Left = 2, .Top = 3,
                                    .Width = width, .Height = height,
                                    .Lines = {std::string_view(lines.constData(), std::size_t(lines.size()))},
                                    .FontColor = TColour(colour)};
    TPageElement viewElement = blockElement;
    viewElement.Name = "View";
    viewElement.Left = 2 + width + 10;
    QWidget host;
    host.resize(2 * width + 30, height + 10);
    auto* block = new TTextBlock(TextContentOf(blockElement, ElementFont(scale), scale), PlaceOf(blockElement, scale), &host);
    auto* view = new TTextView(TextContentOf(viewElement, ElementFont(scale), scale), PlaceOf(viewElement, scale), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(view->size(), block->size());
    QCOMPARE(view->font(), block->font());
    QCOMPARE(view->LinePitch(), block->LinePitch());
    const QImage drawn = Grab(view);
    QCOMPARE(drawn, Grab(block));
    const int ink = CountInk(drawn, drawn.rect(), Face());
    QCOMPARE(ink, CountColour(drawn, drawn.rect(), InkOf(TColour(colour)).Resolve()));
    QCOMPARE(ink > 20, !lines.isEmpty());
}

void TestElements::textBlockLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    for (const TPlacedElement& placed : AllElements())
        if (placed.Element->Kind == TElementKind::TextBlock)
            QTest::newRow(placed.Element->Name.data()) << ToQString(placed.Element->Name) << PagePosition(placed.Page);
}

// One line every 13 pixels, the first baseline 11 pixels below the block's
// top, and every line of the data on a line of its own: none wraps at the
// block's width.
void TestElements::textBlockLines()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    ShowPage(page);
    TTextElement* block = Text(qPrintable(name));
    QVERIFY(block);
    QCOMPARE(block->LinePitch(), 13);
    QTextDocument* doc = block->TextDocument();
    QCOMPARE(doc->blockCount(), int(ElementByName(name.toStdString())->Lines.count()) + 1);  // the break after the last line
    int line = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++line) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(b);
        QCOMPARE(b.layout()->lineCount(), 1);
        const QTextLine text = b.layout()->lineAt(0);
        QCOMPARE(qRound(box.top() + text.y() + text.ascent()), 11 + 13 * line);
    }
}

void TestElements::wordWrapPushesParagraphsDown_data()
{
    QTest::addColumn<bool>("view");
    QTest::newRow("text block") << false;
    QTest::newRow("text view") << true;
}

// A paragraph wider than the block wraps at word boundaries and pushes the
// next paragraph down by whole lines.
void TestElements::wordWrapPushesParagraphsDown()
{
    QFETCH(bool, view);
    static constexpr char kLines[] = "один два три четыре пять шесть семь восемь\nдевять";
    const TPageElement e{.Name = "Wrapped", .Kind = TElementKind::TextBlock, .Left = 2, .Top = 3, .Width = 90,
                         .Height = 80, .Lines = {kLines}};
    QWidget host;
    host.resize(100, 100);
    const TTextContent content = TextContentOf(e, ElementFont({}), {});
    QWidget* widget = view ? static_cast<QWidget*>(new TTextView(content, PlaceOf(e, {}), &host))
                           : new TTextBlock(content, PlaceOf(e, {}), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTextDocument* doc = TextOf(widget)->TextDocument();
    const QTextBlock first = doc->begin();
    doc->documentLayout()->blockBoundingRect(first);
    const int lines = first.layout()->lineCount();
    QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
    const QString text = first.text();
    for (int i = 0; i < lines - 1; ++i) {
        const QTextLine line = first.layout()->lineAt(i);
        QCOMPARE(text.at(line.textStart() + line.textLength() - 1), u' ');
        QVERIFY(line.naturalTextWidth() <= doc->textWidth());
    }
    const QTextBlock second = first.next();
    const QRectF box = doc->documentLayout()->blockBoundingRect(second);
    const QTextLine line = second.layout()->lineAt(0);
    QCOMPARE(qRound(box.top() + line.y() + line.ascent()), 11 + 13 * lines);
    QCOMPARE(second.text(), QStringLiteral("девять"));
}

// Memo41 shows two whole lines; its third, "мкГн", comes fully into view
// only when the caret moves down to it, and the block scrolls by whole lines.
void TestElements::memo41ScrollsByWholeLines()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo41");
    QCOMPARE(memo->geometry(), QRect(5, 24, 436, 30));
    const QColor face = Face();

    // The ink of the word "мкГн" alone, drawn as the block draws its lines.
    QImage word(80, 13, QImage::Format_RGB32);
    word.fill(face);
    {
        QPainter painter(&word);
        painter.setFont(memo->font());
        painter.setPen(InkOf(TColour::clWindowText).Resolve());
        DrawTextLine(painter, word.rect(), QStringLiteral("мкГн"), false);
    }
    const int wordInk = CountInk(word, word.rect(), face);
    QVERIFY(wordInk > 20);

    QImage image = Grab(memo);
    QVERIFY(CountInk(image, QRect(0, 0, 436, 13), face) > 100);
    QVERIFY(CountInk(image, QRect(0, 13, 436, 13), face) > 100);
    QVERIFY(CountInk(image, QRect(0, 26, 436, 4), face) < wordInk);

    QWindow* window = form_->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, QPoint(20, 6)));
    QCOMPARE(QApplication::focusWidget(), memo);
    QScrollBar* bar = memo->verticalScrollBar();
    QList<int> scrolled;
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(memo, key);
        scrolled << bar->value();
    };
    press(Qt::Key_Down);  // the second line is already in view
    press(Qt::Key_Down);  // "мкГн"
    // Unfocused, the block keeps its scroll position; no caret is drawn.
    form_->ListBox1->setFocus();
    image = Grab(memo);
    QCOMPARE(CountInk(image, QRect(0, 13, 436, 13), face), wordInk);
    memo->setFocus();
    press(Qt::Key_Down);  // the empty last line
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QCOMPARE(scrolled, (QList<int>{0, 13, 26, 26, 13, 0}));
}

void TestElements::editingKeysChangeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
}

void TestElements::editingKeysChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo42");
    const QString before = memo->toPlainText();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QCOMPARE(QApplication::focusWidget(), memo);
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(memo->toPlainText(), before);
    QCOMPARE(memo->document()->isModified(), false);
}

// Enter goes no further than the block: neither its page nor the window
// sees it.
void TestElements::enterIsTakenAndDoesNothing()
{
    struct TKeyWatch final : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            keys += event->type() == QEvent::KeyPress;
            return false;
        }
    } watch;
    TPage* page = ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo46");
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    page->installEventFilter(&watch);
    form_->installEventFilter(&watch);
    const int position = memo->textCursor().position();
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(watch.keys, 0);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->textCursor().position(), position);
    // Keys the block does not use go on as usual.
    QTest::keyClick(memo, Qt::Key_F5);
    QCOMPARE(watch.keys, 2);
}

void TestElements::ctrlCCopiesPlainText()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo46");
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), QStringLiteral("(три светодиода в последовательном включении потребуют 15 вольт для нормального \n"
                                            "свечения. Вариант разбирания дисплея и соединение светодиодов в параллель НЕ "));
}

// Tab never enters a text block; from a focused block, Tab and Shift+Tab
// move on to the elements the Tab key reaches.
void TestElements::tabMovesOnFromABlock()
{
    ShowPage(kTk65600b);
    QWindow* window = form_->windowHandle();
    QWidget* button = Element("Button1");
    QTabBar* tabs = form_->PageControl1->TabBar();

    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(Block("Memo41"), QPoint(30, 6)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);

    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(Block("Memo46"), QPoint(30, 6)));
    QCOMPARE(QApplication::focusWidget(), Block("Memo46"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), tabs);

    // From the row of tabs the Tab key goes past every block to the button.
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), tabs);
}

void TestElements::rightClickFocusesAndOffersCopyAndSelectAll()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo44");
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, InWindow(memo, QPoint(30, 6)));
    QCOMPARE(QApplication::focusWidget(), memo);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList offered;
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        offered << action->objectName();
        if (action->objectName() == QLatin1String("select-all"))
            selectAll = action;
    }
    QCOMPARE(offered, (QStringList{QStringLiteral("edit-copy"), QStringLiteral("select-all")}));
    QVERIFY(selectAll);
    selectAll->trigger();
    menu->close();
    QCOMPARE(memo->textCursor().selectedText(), memo->toPlainText().replace(u'\n', QChar::ParagraphSeparator));
}

void TestElements::contextMenuSpeaksTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("offered");
    const QStringList english{QStringLiteral("&Copy"), QStringLiteral("Select All")};
    QTest::newRow("C") << "C" << false << english;
    QTest::newRow("English") << "en_GB" << false << english;
    QTest::newRow("Russian") << "ru_RU" << true
                             << QStringList{QStringLiteral("&Копировать"), QStringLiteral("Выделить всё")};
    QTest::newRow("Ukrainian") << "uk_UA" << true
                               << QStringList{QStringLiteral("&Копіювати"), QStringLiteral("Виділити все")};
    QTest::newRow("no translation installed") << "kl_GL" << false << english;
}

// Qt's own words in a text block's context menu follow the user's locale,
// from Qt's own translations; under C and English nothing is loaded. The
// program's own words (a hint) are not Qt's and stay.
void TestElements::contextMenuSpeaksTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(bool, loaded);
    QFETCH(QStringList, offered);
    QTranslator* translator = InstallQtTranslations(*qApp, QLocale(locale));
    const auto uninstall = qScopeGuard([translator] {
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    QCOMPARE(translator != nullptr, loaded);
    ShowPage(kTk65600b);
    std::unique_ptr<QMenu> menu(Block("Memo44")->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << action->text().section(u'\t', 0, 0);  // without its key
    QCOMPARE(texts, offered);
    QCOMPARE(ToQString(ElementByName("Label_wmr")->Hint), QStringLiteral("click to copy"));
}

// The selection shows in the desktop's selection colour only while the
// block has the focus; it is kept while the block is unfocused or hidden.
void TestElements::selectionShownOnlyWhileFocused()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo42");
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    const QString selected = memo->textCursor().selectedText();
    QVERIFY(!selected.isEmpty());
    const int shown = CountColour(Grab(memo), memo->rect(), highlight);
    QVERIFY(shown > 100);

    form_->ListBox1->setFocus();
    QCOMPARE(CountColour(Grab(memo), memo->rect(), highlight), 0);
    QCOMPARE(CountInk(Grab(memo), memo->rect(), Face()) > 100, true);  // the text itself still shows
    ShowPage(kAbout);
    ShowPage(kTk65600b);
    QCOMPARE(memo->textCursor().selectedText(), selected);

    memo->setFocus(Qt::OtherFocusReason);
    QCOMPARE(CountColour(Grab(memo), memo->rect(), highlight), shown);
}

// The block's own context menu takes the keyboard but leaves the block
// focused: the selection that Copy acts on stays drawn as it was.
void TestElements::selectionStaysWhileContextMenuIsOpen()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo42");
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    const QImage before = Grab(memo);
    QVERIFY(CountColour(before, memo->rect(), highlight) > 100);

    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, InWindow(memo, QPoint(30, 6)));
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QCOMPARE(QApplication::focusWidget(), memo);
    QVERIFY(memo->textCursor().hasSelection());
    QCOMPARE(Grab(memo), before);
}

void TestElements::selectionFillsWholeLines_data()
{
    // How the selection is made: "all" (Ctrl+A), "keys" (a click at
    // `from`, then Shift with the keys in `keys`: d/u/l/r for the arrows,
    // e for End), or "drag" (the left button from `from` to `to`).
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Select All over four lines") << kTk65600b << "Memo46" << "all" << QPoint() << QPoint() << "";
    QTest::newRow("Shift+keys over three lines, partly") << kTk65600b << "Memo46" << "keys" << QPoint(100, 6)
                                                          << QPoint() << "ddlll";
    QTest::newRow("Shift+keys within a line") << kTk65600b << "Memo42" << "keys" << QPoint(30, 6) << QPoint()
                                              << "rrrrrrrr";
    QTest::newRow("Shift+keys scrolling the block") << kTk65600b << "Memo41" << "keys" << QPoint(200, 6)
                                                    << QPoint() << "dde";
    QTest::newRow("mouse across two lines") << kTk65600b << "Memo46" << "drag" << QPoint(60, 6) << QPoint(200, 19)
                                            << "";
    QTest::newRow("mouse within a line") << kEmif07 << "Memo47" << "drag" << QPoint(8, 6) << QPoint(40, 6) << "";
    QTest::newRow("Select All over three lines, last partly hidden") << kEmif07 << "Memo50" << "all" << QPoint() << QPoint() << "";
}

// While the block has the focus, the selection fills each selected line
// solidly from its top to the next line's top (13 pixels), from where the
// selection starts to where it ends; the selected text shows in the
// selection's text colour, and everything else is drawn as without a
// selection.
void TestElements::selectionFillsWholeLines()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, keys);
    ShowPage(page);
    TTextBlock* memo = Block(qPrintable(name));
    QVERIFY(memo);
    QWindow* window = form_->windowHandle();
    if (how == QLatin1String("all")) {
        QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, QPoint(10, 6)));
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    } else if (how == QLatin1String("keys")) {
        QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, from));
        const std::map<QChar, Qt::Key> arrows = {{u'd', Qt::Key_Down}, {u'u', Qt::Key_Up}, {u'l', Qt::Key_Left},
                                                 {u'r', Qt::Key_Right}, {u'e', Qt::Key_End}};
        for (QChar k : keys)
            QTest::keyClick(memo, arrows.at(k), Qt::ShiftModifier);
    } else {
        QTest::mousePress(window, Qt::LeftButton, {}, InWindow(memo, from));
        QTest::mouseMove(window, InWindow(memo, (from + to) / 2));
        QTest::mouseMove(window, InWindow(memo, to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(memo, to));
    }
    QCOMPARE(QApplication::focusWidget(), memo);
    const QTextCursor cursor = memo->textCursor();
    QVERIFY(cursor.hasSelection());
    if (how == QLatin1String("all"))
        QCOMPARE(cursor.selectedText(), memo->toPlainText().replace(u'\n', QChar::ParagraphSeparator));
    const QImage selected = Grab(memo);
    const QRect caret = memo->cursorRect().adjusted(-1, 0, 1, 0);
    // The same block without the selection, the caret where it was.
    const int scrolled = memo->verticalScrollBar()->value();
    QTextCursor plain = cursor;
    plain.clearSelection();
    memo->setTextCursor(plain);
    memo->verticalScrollBar()->setValue(scrolled);
    const QImage unselected = Grab(memo);
    QCOMPARE(memo->cursorRect().adjusted(-1, 0, 1, 0), caret);

    const QColor fill = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QColor fillText = QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
    const QColor ink = InkOf(ElementByName(memo->objectName().toStdString())->FontColor).Resolve();
    const int pitch = memo->LinePitch();
    QCOMPARE(pitch, 13);
    const auto xOf = [&](int position) {
        QTextCursor at(memo->document());
        at.setPosition(position);
        return memo->cursorRect(at).x();
    };

    // The lines in view, top to bottom, each with its first and last
    // position in the text (the line break included).
    struct TLine {
        int Start, End;
        qreal Left, Right;
    };
    QList<TLine> lines;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            const int start = b.position() + line.textStart();
            const qreal x = b.layout()->position().x();
            lines.append({start, start + line.textLength(), x + line.naturalTextRect().left(),
                          x + line.naturalTextRect().right()});
        }
    const int firstInView = memo->verticalScrollBar()->value() / pitch;
    QCOMPARE(memo->verticalScrollBar()->value() % pitch, 0);
    int filledLines = 0;
    for (int row = 0; row * pitch < selected.height(); ++row) {
        const int index = firstInView + row;
        const QRect slot(0, row * pitch, selected.width(), qMin(pitch, selected.height() - row * pitch));
        // The columns the fill covers on the slot's first row; every row of
        // the slot must cover the same.
        QList<int> columns;
        for (int x = 0; x < selected.width(); ++x) {
            const QColor c = selected.pixelColor(x, slot.top());
            if (c == fill || c == fillText)
                columns << x;
        }
        const bool inSelection = index < lines.size() && lines[index].Start < cursor.selectionEnd() &&
                                 lines[index].End >= cursor.selectionStart() &&
                                 !(lines[index].End == cursor.selectionStart() && index + 1 < lines.size() &&
                                   lines[index + 1].Start == cursor.selectionStart() &&
                                   lines[index].End > lines[index].Start);
        for (int y = slot.top(); y <= slot.bottom(); ++y) {
            for (int x = 0; x < selected.width(); ++x) {
                if (caret.contains(x, y))
                    continue;
                const QColor now = selected.pixelColor(x, y);
                const QColor before = unselected.pixelColor(x, y);
                if (!columns.contains(x)) {
                    QVERIFY2(now == before, qPrintable(QStringLiteral("line %1: pixel %2,%3 changed outside the fill")
                                                           .arg(index).arg(x).arg(y)));
                    continue;
                }
                // Solid from the line's top to the next line's top, the
                // selected letters in the selection's text colour.
                const QColor expected = before == ink ? fillText : fill;
                QVERIFY2(now == expected, qPrintable(QStringLiteral("line %1: pixel %2,%3 is %4, not %5")
                                                         .arg(index).arg(x).arg(y).arg(now.name(), expected.name())));
            }
        }
        if (columns.isEmpty()) {
            QVERIFY2(!inSelection || lines[index].Start == lines[index].End,
                     qPrintable(QStringLiteral("line %1 is selected but not filled").arg(index)));
            continue;
        }
        ++filledLines;
        QVERIFY(inSelection);
        // One stretch, from where the selection starts on the line (or the
        // line's text) to where it ends (or past the line's text).
        QCOMPARE(columns.last() - columns.first() + 1, columns.size());
        const TLine& line = lines[index];
        if (cursor.selectionStart() > line.Start)
            QCOMPARE(columns.first(), xOf(cursor.selectionStart()));
        else
            QCOMPARE(columns.first(), qFloor(line.Left));
        if (cursor.selectionEnd() <= line.End)
            QCOMPARE(columns.last() + 1, xOf(cursor.selectionEnd()));
        else
            QVERIFY(columns.last() + 1 >= qCeil(line.Right));
    }
    QVERIFY(filledLines >= 1);
}

void TestElements::selectionLeavesNothingStale_data()
{
    // A click into the block, then keys as the window gets them ("click"
    // clicks into the block again, "away" activates the viewer, "back" the
    // main window again).
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("growing line by line from the top") << kTk65600b << "Memo46"
        << QStringList{"Ctrl+Home", "Shift+Down", "Shift+Down", "Shift+Down"};
    QTest::newRow("shrinking line by line from the bottom") << kTk65600b << "Memo46"
        << QStringList{"Ctrl+A", "Shift+Up", "Shift+Up", "Shift+Up"};
    QTest::newRow("shrinking letter by letter") << kTk65600b << "Memo46"
        << QStringList{"Ctrl+Home", "Shift+Down", "Shift+Down", "Shift+Left", "Shift+Left", "Shift+Right"};
    QTest::newRow("cleared by a click") << kEmif07 << "Memo50" << QStringList{"Ctrl+A", "click"};
    QTest::newRow("cleared by a caret key") << kEmif07 << "Memo50" << QStringList{"Ctrl+A", "Down"};
    QTest::newRow("hidden by Tab to the button") << kTk65600b << "Memo46" << QStringList{"Ctrl+A", "Tab"};
    QTest::newRow("hidden and shown again with the window's activation") << kTk65600b << "Memo46"
        << QStringList{"Ctrl+A", "away", "back"};
    QTest::newRow("scrolled by the selection") << kTk65600b << "Memo41"
        << QStringList{"Ctrl+Home", "Shift+Down", "Shift+Down", "Shift+Up", "Shift+Up"};
}

// However a selection grows, shrinks, goes or is hidden, what the window
// shows is what a full repaint of it draws.
void TestElements::selectionLeavesNothingStale()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QStringList, steps);
    ShowPage(page);
    TTextBlock* memo = Block(qPrintable(name));
    QVERIFY(memo);
    QWindow* window = form_->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, QPoint(10, 6)));
    QCOMPARE(QApplication::focusWidget(), memo);
    QVERIFY(!StalePixels(form_.get()));
    for (const QString& step : steps) {
        if (step == u"click") {
            QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
        } else if (step == u"away" || step == u"back") {
            QWidget* active = step == u"away" ? static_cast<QWidget*>(viewer_.get()) : form_.get();
            active->show();
            active->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(active));
        } else {
            const QKeyCombination key = QKeySequence::fromString(step)[0];
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
        }
        const std::optional<TStalePixels> stale = StalePixels(form_.get());
        QVERIFY2(!stale, qPrintable(QStringLiteral("after %1: %2").arg(step, stale ? stale->Describe() : QString())));
    }
}

// ---------------------------------------------------------------- the button

// The classic raised button; sunken while pressed; while focused the black
// frame of a default button outside the bevel and a dotted focus mark.
void TestElements::buttonLook()
{
    ShowPage(kTk65600b);
    auto* button = qobject_cast<QPushButton*>(Element("Button1"));
    const QColor white(255, 255, 255), grey(0x80, 0x80, 0x80), dark(0x40, 0x40, 0x40), black(0, 0, 0);
    const int w = button->width(), h = button->height();

    QImage image = Grab(button);
    QCOMPARE(Pixel(image, 0, 0), white);
    QCOMPARE(Pixel(image, 0, h - 2), white);
    QCOMPARE(Pixel(image, w - 1, h - 1), dark);
    QCOMPARE(Pixel(image, w - 2, h - 2), grey);
    QCOMPARE(Pixel(image, w / 2, h - 2), grey);
    QCOMPARE(CountColour(image, image.rect(), black) > 0, true);  // the caption

    // Pressing with the mouse gives the focus.
    QTest::mousePress(form_->windowHandle(), Qt::LeftButton, {}, InWindow(button, button->rect().center()));
    QCOMPARE(QApplication::focusWidget(), button);
    image = Grab(button);
    QCOMPARE(CountColour(image, QRect(0, 0, w, 1), black), w);       // the heavy frame
    QCOMPARE(CountColour(image, QRect(0, h - 1, w, 1), black), w);
    QCOMPARE(Pixel(image, 1, 1), grey);                                // sunken
    QCOMPARE(Pixel(image, w - 2, h - 2), grey);
    QTest::mouseMove(form_->windowHandle(), InWindow(button, QPoint(-40, 12)));
    QTest::mouseRelease(form_->windowHandle(), Qt::LeftButton, {}, InWindow(button, QPoint(-40, 12)));

    image = Grab(button);
    QCOMPARE(CountColour(image, QRect(0, 0, w, 1), black), w);
    QCOMPARE(CountColour(image, QRect(0, 0, 1, h), black), h);
    QCOMPARE(Pixel(image, 1, 1), white);                               // raised inside the frame
    QCOMPARE(Pixel(image, w - 2, h - 2), dark);
    // The focus mark: a dotted rectangle inside the bevel, every other
    // pixel inverted.
    const QColor inverted(~Face().rgb() & 0xFFFFFF);
    QVERIFY(CountColour(image, QRect(4, 4, w - 8, 1), inverted) > 40);
    QVERIFY(CountColour(image, QRect(4, 4, w - 8, 1), Face()) > 40);

    // When the focus moves elsewhere the frame and the mark go.
    form_->ListBox1->setFocus();
    image = Grab(button);
    QCOMPARE(Pixel(image, 0, 0), white);
    QCOMPARE(CountColour(image, QRect(4, 4, w - 8, 1), inverted), 0);
}

void TestElements::buttonArrowKeysMoveFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focused");
    QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier) << "Memo41";
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << "Memo41";
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << "Memo46";
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << "Memo46";
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "Memo41";
}

// The button's arrow keys go through the page's elements in creation order
// with wrap-around, text blocks included; in a block they stay there.
void TestElements::buttonArrowKeysMoveFocus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focused);
    ShowPage(kTk65600b);
    QWidget* button = Element("Button1");
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), Element(qPrintable(focused)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), Element(qPrintable(focused)));
    QVERIFY(!viewer_->isVisible());
}

// ---------------------------------------------------------------- the group box

// Two one-pixel outlines, lit then shaded, their top 5 pixels below the
// box's top; the caption from x = 8 on the box's colour over the top lines.
void TestElements::groupBoxFrame()
{
    ShowPage(kAbout);
    auto* box = qobject_cast<TGroupBox*>(Element("GroupBox3"));
    QCOMPARE(box->size(), QSize(249, 87));
    const QImage image = Grab(box);
    const QColor lit = InkOf(TColour::clBtnHighlight).Resolve(), shaded = InkOf(TColour::clBtnShadow).Resolve();

    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(Face());
    for (int x = 1; x <= 248; ++x) {
        expected.setPixelColor(x, 6, lit);
        expected.setPixelColor(x, 86, lit);
    }
    for (int y = 6; y <= 86; ++y) {
        expected.setPixelColor(1, y, lit);
        expected.setPixelColor(248, y, lit);
    }
    for (int x = 0; x <= 247; ++x) {
        expected.setPixelColor(x, 5, shaded);
        expected.setPixelColor(x, 85, shaded);
    }
    for (int y = 5; y <= 85; ++y) {
        expected.setPixelColor(0, y, shaded);
        expected.setPixelColor(247, y, shaded);
    }
    // Everything but the texts is exactly the frame and the face colour.
    const QString caption = QStringLiteral("Спасибо можно говорить сюда:");
    const QRect captionBox = TSurface::CaptionRect(8, 0, caption, box->font());
    QList<QRect> texts{captionBox};
    for (const TPaintedItem& item : box->Items())
        texts << item.Rect;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inText = std::any_of(texts.begin(), texts.end(), [&](const QRect& r) { return r.contains(x, y); });
            if (!inText)
                QVERIFY2(Pixel(image, x, y) == expected.pixelColor(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    // The caption interrupts both top lines for exactly its width.
    QCOMPARE(CountColour(image, QRect(8, 5, captionBox.width(), 2), lit), 0);
    QCOMPARE(CountColour(image, QRect(8, 5, captionBox.width(), 2), shaded), 0);
    QCOMPARE(Pixel(image, 7, 5), shaded);
    QCOMPARE(Pixel(image, captionBox.right() + 1, 5), shaded);
    QCOMPARE(Pixel(image, captionBox.right() + 1, 6), lit);
    QVERIFY(CountColour(image, captionBox, InkOf(TColour::clWindowText).Resolve()) > 50);
    // The children are placed in the box's own coordinates.
    QCOMPARE(box->Item("Label_wmr")->Rect.topLeft(), QPoint(9, 22));
}

// ---------------------------------------------------------------- stacking

void TestElements::coveredItems_data()
{
    // Which pixel rows of a painted item (counted from 1) show the text
    // block above it, from which column (from 1) to which (0: the last).
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toColumn");
    const std::map<std::string_view, std::tuple<QList<int>, int, int>> covered = {
        {"Label1", {{12, 13}, 1, 0}},
        {"Label2", {{13}, 1, 0}},
        {"Label3", {{12, 13}, 1, 0}},
        {"Label7", {{1, 12, 13}, 1, 0}},
        {"Label16", {{12, 13}, 1, 0}},
        {"Label20", {{12, 13}, 1, 0}},
        {"Label30", {{12, 13}, 1, 0}},
        {"Label35", {{1}, 3, 0}},
        {"Label39", {{1}, 1, 0}},
        {"Image7", {{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
                    1, 1}},
        {"Label41", {{1}, 3, 0}},
        {"Label43", {{1, 2}, 1, 0}},
        {"Label44", {{1, 13}, 1, 0}},
        {"Label47", {{1}, 3, 0}},
        {"Label49", {{1, 2}, 11, 0}},
    };
    for (const TPlacedElement& placed : AllElements()) {
        const TPageElement& e = *placed.Element;
        if (e.Kind != TElementKind::Caption && e.Kind != TElementKind::Picture)
            continue;
        const auto it = covered.find(e.Name);
        const auto [rows, from, to] = it != covered.end() ? it->second : std::tuple<QList<int>, int, int>{{}, 1, 0};
        QTest::newRow(e.Name.data()) << ToQString(e.Name) << PagePosition(placed.Page) << rows << from << to;
    }
}

// Windowed elements lie above everything painted on their surface: with the
// text blocks' background marked, exactly the listed pixels of each caption
// and picture show it. No button or group box covers any.
void TestElements::coveredItems()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(QList<int>, rows);
    QFETCH(int, fromColumn);
    QFETCH(int, toColumn);
    ShowPage(page);
    TSurface* surface = Measured(form_->SurfaceOf(name.toStdString()));
    const QRect item = surface->Item(name.toStdString())->Rect;
    // Text blocks draw themselves in a colour that nothing else uses: a
    // text box in its viewport, a view in itself.
    struct TMarkBlock final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            QPainter painter(static_cast<QWidget*>(watched));
            painter.fillRect(static_cast<QWidget*>(watched)->rect(), TMarkedSurface::kMark);
            return true;
        }
    } mark;
    for (QWidget* sibling : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* block = qobject_cast<TTextBlock*>(sibling))
            block->viewport()->installEventFilter(&mark);
        else if (qobject_cast<TTextView*>(sibling))
            sibling->installEventFilter(&mark);
        else
            QVERIFY2(!sibling->geometry().intersects(item), qPrintable(sibling->objectName()));
    }
    const QImage image = Grab(surface);
    QSet<std::pair<int, int>> shown, expected;
    for (int y = 0; y < item.height(); ++y)
        for (int x = 0; x < item.width(); ++x)
            if (Pixel(image, item.left() + x, item.top() + y) == TMarkedSurface::kMark)
                shown.insert({y + 1, x + 1});
    for (int row : rows)
        for (int column = fromColumn; column <= (toColumn ? toColumn : item.width()); ++column)
            expected.insert({row, column});
    QCOMPARE(shown, expected);
}

// ---------------------------------------------------------------- pages that take no input

void TestElements::disabledPageDrawsLikeEnabled_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < kPageCount; ++i)
        if (!PageAt(i)->Enabled)
            QTest::newRow(PageAt(i)->Name.data()) << i;
}

// A page that takes no input is drawn exactly as the same page taking
// input, in its full colours: its text views exactly as text boxes.
void TestElements::disabledPageDrawsLikeEnabled()
{
    QFETCH(int, page);
    const TCataloguePage& record = *PageAt(page);
    TCataloguePage enabledRecord = record;
    enabledRecord.Enabled = true;
    QWidget host;
    host.resize(1000, 400);
    const auto none = [](THandler) {};
    TPage* disabled = BuildPage(record, none, &host);
    TPage* enabled = BuildPage(enabledRecord, none, &host);
    disabled->setGeometry(0, 0, 482, 335);
    enabled->setGeometry(490, 0, 482, 335);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(!disabled->TakesInput());
    const QList<TTextView*> views = disabled->findChildren<TTextView*>();
    QVERIFY(!views.isEmpty());
    QVERIFY(disabled->findChildren<TTextBlock*>().isEmpty());
    QCOMPARE(enabled->findChildren<TTextBlock*>().size(), views.size());
    QVERIFY(enabled->findChildren<TTextView*>().isEmpty());
    const QImage drawn = Grab(disabled);
    QCOMPARE(drawn, Grab(enabled));
    QVERIFY(CountColour(drawn, drawn.rect(), InkOf(TColour::clGreen).Resolve()) > 100);
    QVERIFY(CountColour(drawn, drawn.rect(), InkOf(TColour::clWindowText).Resolve()) > 100);
}

void TestElements::disabledPageRefusesInput_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("block");
    for (const TPlacedElement& placed : AllElements())
        if (!placed.Page->Enabled && placed.Element->Kind == TElementKind::TextBlock)
            QTest::newRow(placed.Element->Name.data()) << PagePosition(placed.Page) << ToQString(placed.Element->Name);
}

// Clicks, drags, double- and right-clicks and the Tab key reach nothing on
// a page that takes no input, and the pointer is the arrow over it.
void TestElements::disabledPageRefusesInput()
{
    QFETCH(int, page);
    QFETCH(QString, block);
    TPage* shown = ShowPage(page);
    QWidget* memo = Element(qPrintable(block));
    QVERIFY(memo);
    QWindow* window = form_->windowHandle();
    const QImage before = Grab(shown);
    QWidget* focus = QApplication::focusWidget();
    const QPoint start = InWindow(memo, QPoint(5, 5));
    const QPoint end = InWindow(memo, QPoint(memo->width() - 5, memo->height() - 3));

    QTest::mouseClick(window, Qt::LeftButton, {}, start);
    QTest::mouseDClick(window, Qt::LeftButton, {}, start);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, end);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    QTest::mouseClick(window, Qt::RightButton, {}, start);
    // The page control, which gets the clicks, ignores them outside its
    // tabs: the focus stays where it was.
    QCOMPARE(QApplication::focusWidget(), focus);
    // Nothing is selected, no caret shows: the page looks as before.
    QCOMPARE(Grab(shown), before);
    if (auto* box = qobject_cast<TTextBlock*>(memo))
        QVERIFY(!box->textCursor().hasSelection());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(CursorAt(form_.get(), start), Qt::ArrowCursor);
    QVERIFY(!shown->isAncestorOf(form_->childAt(start)));

    // The Tab key goes round the window without entering the page.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!shown->isAncestorOf(QApplication::focusWidget()));
    }
    // Its tab works like any other: scrolled into view and clicked.
    ShowPage(kAbout);
    QTabBar* tabs = form_->PageControl1->TabBar();
    QWidget* scrollLeft = form_->PageControl1->ScrollArrow(false);
    QVERIFY(scrollLeft->isVisible());
    for (int i = 0; i < kPageCount && form_->PageControl1->FirstVisibleTab() > page; ++i)
        QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(scrollLeft, scrollLeft->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(tabs, tabs->tabRect(page).center()));
    QCOMPARE(form_->PageControl1->ActiveIndex(), page);
}

// ---------------------------------------------------------------- cursors and colours

void TestElements::cursors_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("shape");
    const int arrow = Qt::ArrowCursor, hand = Qt::PointingHandCursor, beam = Qt::IBeamCursor;
    QTest::newRow("Label56") << kAbout << "Label56" << hand;
    QTest::newRow("Label59") << kAbout << "Label59" << hand;
    QTest::newRow("Label_sms2wmr") << kAbout << "Label_sms2wmr" << hand;
    QTest::newRow("Label_wmr") << kAbout << "Label_wmr" << arrow;
    QTest::newRow("Label55") << kAbout << "Label55" << arrow;
    QTest::newRow("Image8") << kAbout << "Image8" << arrow;
    QTest::newRow("GroupBox3") << kAbout << "GroupBox3" << arrow;
    QTest::newRow("About page") << kAbout << "TabSheet100" << arrow;
    QTest::newRow("Memo41") << kTk65600b << "Memo41" << beam;
    QTest::newRow("Memo47") << kEmif07 << "Memo47" << beam;
    QTest::newRow("Button1") << kTk65600b << "Button1" << arrow;
    QTest::newRow("Label46") << kTk65600b << "Label46" << arrow;
    QTest::newRow("Memo1, page taking no input") << 0 << "Memo1" << arrow;
    QTest::newRow("Label1, page taking no input") << 0 << "Label1" << arrow;
    QTest::newRow("Memo34, page taking no input") << 7 << "Memo34" << arrow;
    QTest::newRow("list") << kAbout << "ListBox1" << arrow;
    QTest::newRow("tabs") << kAbout << "TabRow" << arrow;
}

void TestElements::cursors()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    QFETCH(int, shape);
    ShowPage(page);
    QPoint pos;
    if (TSurface* surface = form_->SurfaceOf(element.toStdString()))
        pos = CaptionPoint(qPrintable(element));
    else if (element == QLatin1String("TabSheet100"))
        pos = InWindow(form_->Page(kAbout), QPoint(450, 300));
    else if (element == QLatin1String("GroupBox3"))
        pos = InWindow(Element("GroupBox3"), QPoint(240, 80));
    else
        pos = InWindow(form_->findChild<QWidget*>(element), QPoint(8, 8));
    QTest::mouseMove(form_->windowHandle(), pos - QPoint(1, 1));
    QTest::mouseMove(form_->windowHandle(), pos);
    QCOMPARE(int(CursorAt(form_.get(), pos)), shape);
}

void TestElements::fixedColours_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Label1 clGreen") << 0 << "Label1" << QColor(0, 128, 0);
    QTest::newRow("Label10 clMaroon") << 1 << "Label10" << QColor(128, 0, 0);
    QTest::newRow("Memo10 clMaroon") << 1 << "Memo10" << QColor(128, 0, 0);
    QTest::newRow("Memo46 clMaroon") << kTk65600b << "Memo46" << QColor(128, 0, 0);
    QTest::newRow("LbCopied1 clLime") << kAbout << "LbCopied1" << QColor(0, 255, 0);
    QTest::newRow("Label_sms2wmr clBlue") << kAbout << "Label_sms2wmr" << QColor(0, 0, 255);
    QTest::newRow("Label56 clHotLight") << kAbout << "Label56" << InkOf(TColour::clHotLight).Resolve();
    QTest::newRow("Label24 clWindowText") << 0 << "Label24" << InkOf(TColour::clWindowText).Resolve();
    QTest::newRow("Memo1 clWindowText") << 0 << "Memo1" << InkOf(TColour::clWindowText).Resolve();
}

// Text is drawn in its element's colour, and only in that colour and the
// button face: no smoothing shades, nothing greyed.
void TestElements::fixedColours()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    QFETCH(QColor, colour);
    ShowPage(page);
    QImage image;
    if (TSurface* surface = Measured(form_->SurfaceOf(element.toStdString()))) {
        const QRect box = surface->Item(element.toStdString())->Rect;
        image = Grab(surface).copy(box);
    } else {
        image = Grab(Element(qPrintable(element)));
    }
    const int ink = CountColour(image, image.rect(), colour);
    QVERIFY(ink > 1);
    QCOMPARE(ink + CountColour(image, image.rect(), Face()), image.width() * image.height());
}

// System colours are looked up when drawn: a new desktop palette shows at
// once on pages, captions, text blocks and the group box.
void TestElements::paletteChangeShows()
{
    const QPalette classic = QApplication::palette();
    struct TRestore {
        QPalette palette;
        ~TRestore() { QApplication::setPalette(palette); }
    } restore{classic};
    QPalette changed = classic;
    const QColor face(0xC0, 0xC8, 0xD0), text(0x20, 0x30, 0x40);
    const QColor light(0xF8, 0xF8, 0xF0), dark(0x60, 0x68, 0x70);
    changed.setColor(QPalette::Button, face);
    changed.setColor(QPalette::Window, face);
    changed.setColor(QPalette::WindowText, text);
    changed.setColor(QPalette::Light, light);
    changed.setColor(QPalette::Dark, dark);
    ChangeDesktopPalette(changed);
    QCOMPARE(InkOf(TColour::clBtnFace).Resolve(), face);

    ShowPage(kAbout);
    QImage about = Grab(form_->Page(kAbout));
    QCOMPARE(Pixel(about, 450, 300), face);
    const QRect label52 = Measured(form_->SurfaceOf("Label52"))->Item("Label52")->Rect;
    QVERIFY(CountColour(about, label52, text) > 20);
    QCOMPARE(CountColour(about, label52, text) + CountColour(about, label52, face), label52.width() * label52.height());
    const QImage box = Grab(Element("GroupBox3"));
    QCOMPARE(Pixel(box, 0, 40), dark);
    QCOMPARE(Pixel(box, 1, 40), light);

    ShowPage(kTk65600b);
    const QImage memo = Grab(Block("Memo43"));
    QCOMPARE(Pixel(memo, 200, 20), face);
    QVERIFY(CountColour(memo, memo.rect(), text) > 20);

    // A text view on a page that takes no input, drawn before the change
    // and after it.
    ChangeDesktopPalette(classic);
    ShowPage(0);
    QVERIFY(CountColour(Grab(Element("Memo3")), QRect(0, 0, 225, 58), InkOf(TColour::clWindowText).Resolve()) > 20);
    ChangeDesktopPalette(changed);
    const QImage view = Grab(Element("Memo3"));
    QCOMPARE(Pixel(view, 220, 56), face);
    QVERIFY(CountColour(view, view.rect(), text) > 20);
    QCOMPARE(CountColour(view, view.rect(), text) + CountColour(view, view.rect(), face), view.width() * view.height());
}

// Drawing a text block changes nothing about it: a palette that changed
// without telling the widgets (as Qt does before its event loop runs) is
// not picked up by painting, which would post another change and repaint
// from inside the paint.
void TestElements::paintingChangesNoPalette()
{
    const QPalette classic = QApplication::palette();
    struct TRestore {
        QPalette palette;
        ~TRestore() { QApplication::setPalette(palette); }
    } restore{classic};
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo43");
    Grab(memo);
    struct TWatch final : QObject {
        int changes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            changes += event->type() == QEvent::PaletteChange;
            return false;
        }
    } watch;
    memo->installEventFilter(&watch);
    QPalette changed = classic;
    changed.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x40));
    QApplication::setPalette(changed);
    const QPalette before = memo->palette();
    memo->repaint();
    Grab(memo);
    QCOMPARE(watch.changes, 0);
    QCOMPARE(memo->palette(), before);
}

// ---------------------------------------------------------------- the page control and the list

namespace {
int PageRectTop()
{
    return 24;
}
}  // namespace

// Every page fills the display area below the tabs: 482x335 at 4,24.
void TestElements::pageDisplayArea()
{
    for (int i = 0; i < kPageCount; ++i)
        QCOMPARE(form_->Page(i)->geometry(), QRect(4, 24, 482, 335));
    // The tabs do not fit: the pair of scroll arrows stands at the right end
    // of the row of tabs.
    TPageControl* control = form_->PageControl1;
    for (bool right : {false, true}) {
        QWidget* arrow = control->ScrollArrow(right);
        QVERIFY(arrow->isVisible());
        QVERIFY(arrow->geometry().right() < control->width());
        QVERIFY(arrow->geometry().left() >= control->width() - 2 * arrow->width() - 2);
        QVERIFY(arrow->geometry().bottom() < PageRectTop());
        QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
    }
}

// 13-pixel entries in a sunken edge.
void TestElements::listLook()
{
    TListBox* list = form_->ListBox1;
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->visualItemRect(list->item(i)), QRect(0, 13 * i, list->viewport()->width(), 13));
    const QImage image = Grab(list);
    const QColor white(255, 255, 255), grey(0x80, 0x80, 0x80), dark(0x40, 0x40, 0x40);
    const int w = image.width(), h = image.height();
    QCOMPARE(Pixel(image, 0, 0), grey);
    QCOMPARE(Pixel(image, 0, h - 2), grey);
    QCOMPARE(Pixel(image, 1, 1), dark);
    QCOMPARE(Pixel(image, w - 1, h - 1), white);
    QCOMPARE(Pixel(image, w - 1, 1), white);
    QCOMPARE(Pixel(image, w - 2, h - 2), Face());
    QCOMPARE(Pixel(image, 2, 2), InkOf(TColour::clWindow).Resolve());
    // The first entry's letters stand on the classic baseline.
    QList<int> inkRows;
    for (int y = 2; y < 15; ++y)
        if (CountColour(image, QRect(2, y, 60, 1), InkOf(TColour::clWindowText).Resolve()) > 0)
            inkRows << y - 2;
    QCOMPARE(inkRows.first(), 3);
    QCOMPARE(inkRows.last(), 10);
}

QTEST_MAIN(TestElements)
#include "tst_elements.moc"
