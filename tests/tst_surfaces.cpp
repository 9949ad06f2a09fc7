// What page surfaces paint and do: captions (sizes, baseline, the
// ampersand rule, clicks), the button, the group box, stacking, and pages
// that take no input.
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
#include "pagefixture.h"
#include "repaint.h"

using namespace zelvanor;
using namespace zelvanor::testing;

class TestSurfaces : public QObject, private TPageFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetUpProgram(*qApp); }
    void init() { QVERIFY(Open()); }
    void cleanup() { Close(); }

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

    // The button
    void buttonLook();
    void buttonArrowKeysMoveFocus_data();
    void buttonArrowKeysMoveFocus();

    // The group box
    void groupBoxFrame();

    // Stacking
    void coveredItems_data();
    void coveredItems();
    void hintedItemAt_data();
    void hintedItemAt();

    // Pages that take no input
    void disabledPageDrawsLikeEnabled_data();
    void disabledPageDrawsLikeEnabled();
    void disabledPageRefusesInput_data();
    void disabledPageRefusesInput();
};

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

void TestSurfaces::captionSizes_data()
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
void TestSurfaces::captionSizes()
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
void TestSurfaces::captionBoxIsOpaqueWithTrailingSpace()
{
    TPageElement label3 = *ElementByName("Label3");  // "Применяется: "
    label3.Left = 5;
    label3.Top = 7;
    TMarkedSurface surface;
    surface.resize(120, 30);
    surface.AddItem(CaptionItemOf(label3, {}, {}));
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
void TestSurfaces::captionBaseline()
{
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    TPageElement korpus = *ElementByName("Label1");  // "Корпус:"
    korpus.Left = 0;
    korpus.Top = 0;
    TMarkedSurface surface;
    surface.resize(60, 13);
    surface.AddItem(CaptionItemOf(korpus, {}, {}));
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
void TestSurfaces::captionGrowsKeepingLeftEdge()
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

void TestSurfaces::ampersandRule_data()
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

void TestSurfaces::ampersandRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, underlined);

    const QFont font = UiFont();
    QCOMPARE(TSurface::CaptionRect(3, 4, text, font), QRect(3, 4, QFontMetrics(font).horizontalAdvance(shown), 13));

    TMarkedSurface surface;
    surface.resize(60, 13);
    surface.AddItem({.Name = QStringLiteral("Caption"), .Text = text});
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

void TestSurfaces::clicks_data()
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

void TestSurfaces::clicks()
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

// The classic raised button; sunken while pressed; while focused the black
// frame of a default button outside the bevel and a dotted focus mark.
void TestSurfaces::buttonLook()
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

void TestSurfaces::buttonArrowKeysMoveFocus_data()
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
void TestSurfaces::buttonArrowKeysMoveFocus()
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

// Two one-pixel outlines, lit then shaded, their top 5 pixels below the
// box's top; the caption from x = 8 on the box's colour over the top lines.
void TestSurfaces::groupBoxFrame()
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

void TestSurfaces::coveredItems_data()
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
void TestSurfaces::coveredItems()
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

void TestSurfaces::hintedItemAt_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("hinted");
    QTest::newRow("caption with a hint") << QPoint(2, 5) << "Hinted";
    QTest::newRow("caption without one") << QPoint(2, 25) << QString();
    QTest::newRow("picture with a hint over it") << QPoint(35, 25) << "Picture";
    QTest::newRow("nothing there") << QPoint(150, 5) << QString();
    QTest::newRow("caption without a hint over one with a hint") << QPoint(2, 45) << QString();
}

// The hint shown at a point is that of the topmost item there: one under
// another item shows none. Captions not measured yet are found by their
// text's size.
void TestSurfaces::hintedItemAt()
{
    QFETCH(QPoint, at);
    QFETCH(QString, hinted);
    TSurface surface;
    surface.resize(200, 60);
    surface.AddItem({.Name = QStringLiteral("Hinted"),
                     .Rect = {QPoint(0, 0), QSize()},
                     .Text = QStringLiteral("abc"),
                     .Hint = QStringLiteral("a hint")});
    surface.AddItem(
        {.Name = QStringLiteral("Plain"), .Rect = {QPoint(0, 20), QSize()}, .Text = QStringLiteral("a plain caption")});
    surface.AddItem({.Kind = TPaintedItem::TKind::Picture,
                     .Name = QStringLiteral("Picture"),
                     .Rect = QRect(30, 20, 10, 10),
                     .Hint = QStringLiteral("a picture's hint")});
    surface.AddItem({.Name = QStringLiteral("Under"),
                     .Rect = {QPoint(0, 40), QSize()},
                     .Text = QStringLiteral("abc"),
                     .Hint = QStringLiteral("covered")});
    surface.AddItem(
        {.Name = QStringLiteral("Over"), .Rect = {QPoint(0, 40), QSize()}, .Text = QStringLiteral("abcdef")});
    const TPaintedItem* item = surface.HintedItemAt(at);
    QCOMPARE(item ? item->Name : QString(), hinted);
    if (item)
        QVERIFY(!item->Hint.isEmpty());
}

void TestSurfaces::disabledPageDrawsLikeEnabled_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < kPageCount; ++i)
        if (!PageAt(i)->Enabled)
            QTest::newRow(PageAt(i)->Name.data()) << i;
}

// A page that takes no input is drawn exactly as the same page taking
// input, in its full colours: its text views exactly as text boxes.
void TestSurfaces::disabledPageDrawsLikeEnabled()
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

void TestSurfaces::disabledPageRefusesInput_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("block");
    for (const TPlacedElement& placed : AllElements())
        if (!placed.Page->Enabled && placed.Element->Kind == TElementKind::TextBlock)
            QTest::newRow(placed.Element->Name.data()) << PagePosition(placed.Page) << ToQString(placed.Element->Name);
}

// Clicks, drags, double- and right-clicks and the Tab key reach nothing on
// a page that takes no input, and the pointer is the arrow over it.
void TestSurfaces::disabledPageRefusesInput()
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

    // The Tab key enters the page only to read it: its diagram (the page
    // itself) and its text views, never a text box.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == shown)
            QVERIFY(shown->FocusedItem() && shown->FocusedItem()->IsPicture());
        else if (shown->isAncestorOf(now))
            QVERIFY(qobject_cast<TTextView*>(now));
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

QTEST_MAIN(TestSurfaces)
#include "tst_surfaces.moc"
