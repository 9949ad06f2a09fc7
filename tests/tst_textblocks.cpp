// Text blocks: the text box of a page that takes input and the view of one
// that takes none, drawn alike; their lines, scrolling, keys, copying, the
// context menu and the selection.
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
#include <QWheelEvent>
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
#include "toolkit/widgets/textlayout.h"
#include "toolkit/widgets/textview.h"
#include "pagefixture.h"
#include "repaint.h"

using namespace zelvanor;
using namespace zelvanor::testing;

class TestTextBlocks : public QObject, private TPageFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetUpProgram(*qApp); }
    void init() { QVERIFY(Open()); }
    void cleanup() { Close(); }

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
    void dragFromInsideTheSelectionSelects_data();
    void dragFromInsideTheSelectionSelects();
    void selectionFillsWholeLines_data();
    void selectionFillsWholeLines();
    void selectionLeavesNothingStale_data();
    void selectionLeavesNothingStale();
    void documentLinesSitOnTheClassicBaseline_data();
    void documentLinesSitOnTheClassicBaseline();
    void dragPastTheEdgeLeavesNothingStale();

private:
    // Memo42 on its page, its first line selected by a click into it, Home
    // and Shift+End.
    TTextBlock* SelectFirstLineOfMemo42();
    // One notch of the mouse wheel over a text block (positive: up).
    static void TurnWheel(TTextBlock* memo, int delta)
    {
        QWidget* viewport = memo->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
    }
};

// Every text block exists from start-up under its name, in its place. On a
// page that takes input it is a full text box; on a page that takes none,
// where it is only ever drawn, a light view.
void TestTextBlocks::textBlockKindFollowsPage()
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
void TestTextBlocks::textViewsLayOutWhenFirstDrawn()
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

void TestTextBlocks::textViewDrawsAsTextBlock_data()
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
void TestTextBlocks::textViewDrawsAsTextBlock()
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
    // Drawn without the focus (the Tab key could give the block the
    // focus as the window is shown).
    block->clearFocus();
    QCOMPARE(view->size(), block->size());
    QCOMPARE(view->font(), block->font());
    QCOMPARE(view->LinePitch(), block->LinePitch());
    const QImage drawn = Grab(view);
    QCOMPARE(drawn, Grab(block));
    const int ink = CountInk(drawn, drawn.rect(), Face());
    QCOMPARE(ink, CountColour(drawn, drawn.rect(), InkOf(TColour(colour)).Resolve()));
    QCOMPARE(ink > 20, !lines.isEmpty());
}

void TestTextBlocks::textBlockLines_data()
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
void TestTextBlocks::textBlockLines()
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

void TestTextBlocks::wordWrapPushesParagraphsDown_data()
{
    QTest::addColumn<bool>("view");
    QTest::newRow("text block") << false;
    QTest::newRow("text view") << true;
}

// A paragraph wider than the block wraps at word boundaries and pushes the
// next paragraph down by whole lines.
void TestTextBlocks::wordWrapPushesParagraphsDown()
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
void TestTextBlocks::memo41ScrollsByWholeLines()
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

void TestTextBlocks::editingKeysChangeNothing_data()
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

void TestTextBlocks::editingKeysChangeNothing()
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
void TestTextBlocks::enterIsTakenAndDoesNothing()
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

void TestTextBlocks::ctrlCCopiesPlainText()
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

// Tab and Shift+Tab go from block to block in creation order, from a
// block that a click focused as from one the Tab key reached, and on to
// the button and back to the row of tabs.
void TestTextBlocks::tabMovesOnFromABlock()
{
    ShowPage(kTk65600b);
    QWindow* window = form_->windowHandle();
    QWidget* button = Element("Button1");
    QTabBar* tabs = form_->PageControl1->TabBar();

    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(Block("Memo41"), QPoint(30, 6)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Block("Memo42"));

    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(Block("Memo46"), QPoint(30, 6)));
    QCOMPARE(QApplication::focusWidget(), Block("Memo46"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Block("Memo46"));

    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(Block("Memo41"), QPoint(30, 6)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Block("Memo41"));
}

void TestTextBlocks::rightClickFocusesAndOffersCopyAndSelectAll()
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

void TestTextBlocks::contextMenuSpeaksTheLocalesLanguage_data()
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
void TestTextBlocks::contextMenuSpeaksTheLocalesLanguage()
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

TTextBlock* TestTextBlocks::SelectFirstLineOfMemo42()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo42");
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    return memo;
}

// The selection shows in the desktop's selection colour only while the
// block has the focus; it is kept while the block is unfocused or hidden.
void TestTextBlocks::selectionShownOnlyWhileFocused()
{
    TTextBlock* memo = SelectFirstLineOfMemo42();
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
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
void TestTextBlocks::selectionStaysWhileContextMenuIsOpen()
{
    TTextBlock* memo = SelectFirstLineOfMemo42();
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QImage before = Grab(memo);
    QVERIFY(CountColour(before, memo->rect(), highlight) > 100);

    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, InWindow(memo, QPoint(30, 6)));
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QCOMPARE(QApplication::focusWidget(), memo);
    QVERIFY(memo->textCursor().hasSelection());
    QCOMPARE(Grab(memo), before);
}

void TestTextBlocks::dragFromInsideTheSelectionSelects_data()
{
    // Memo46 holds a selection from the 5th to the 40th character of its
    // first line; the left button is pressed at the 20th (inside it) or the
    // 60th (outside it), with modifiers, and dragged to the 10th character
    // of the second line. The selection then runs from anchor to there.
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("anchor");
    QTest::newRow("inside the selection") << 20 << int(Qt::NoModifier) << 20;
    QTest::newRow("inside, with Ctrl") << 20 << int(Qt::ControlModifier) << 20;
    QTest::newRow("outside the selection") << 60 << int(Qt::NoModifier) << 60;
    // Shift extends the selection held from its anchor.
    QTest::newRow("inside, with Shift") << 20 << int(Qt::ShiftModifier) << 5;
}

// A drag with the left button selects from where it starts, inside the
// selection as outside it: the text is never dragged away.
void TestTextBlocks::dragFromInsideTheSelectionSelects()
{
    QFETCH(int, press);
    QFETCH(int, modifiers);
    QFETCH(int, anchor);
    // A drag the text control would start at all starts within a few
    // pixels; here it would start beyond the block, so that a fault shows
    // as the selection left as it was, never as a drag that waits for the
    // button to come up.
    const int dragDistance = QApplication::startDragDistance();
    QApplication::setStartDragDistance(10000);
    const auto restore = qScopeGuard([dragDistance] { QApplication::setStartDragDistance(dragDistance); });
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo46");
    QWindow* window = form_->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTextCursor selection(memo->document());
    selection.setPosition(5);
    selection.setPosition(40, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    const auto at = [memo](int position) {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position);
        return memo->viewport()->mapTo(memo, memo->cursorRect(cursor).center());
    };
    const int target = memo->document()->firstBlock().length() + 10;
    const auto m = Qt::KeyboardModifiers(modifiers);

    QTest::mousePress(window, Qt::LeftButton, m, InWindow(memo, at(press)));
    QTest::mouseMove(window, InWindow(memo, at(press) + QPoint(8, 0)));
    QTest::mouseMove(window, InWindow(memo, at(target)));
    QCOMPARE(memo->textCursor().anchor(), anchor);
    QCOMPARE(memo->textCursor().position(), target);
    QTest::mouseRelease(window, Qt::LeftButton, m, InWindow(memo, at(target)));
    QCOMPARE(memo->textCursor().anchor(), anchor);
    QCOMPARE(memo->textCursor().position(), target);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
}

void TestTextBlocks::selectionFillsWholeLines_data()
{
    // How the selection is made: "all" (Ctrl+A), "keys" (a click at
    // `from`, then Shift with the keys in `keys`: d/u/l/r for the arrows,
    // e for End; w turns the wheel a notch up), or "drag" (the left button
    // from `from` to `to`). Points are at 96 ppi, scaled with the window.
    QTest::addColumn<TScale>("scale");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("keys");
    for (const int ppi : {96, 144}) {
        const TScale scale = ScaleFor(ppi, UiLineHeight);
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%d ppi: %s", ppi, name) << scale;
        };
        row("Select All over four lines") << kTk65600b << "Memo46" << "all" << QPoint() << QPoint() << "";
        row("Shift+keys over three lines, partly") << kTk65600b << "Memo46" << "keys" << QPoint(100, 6)
                                                    << QPoint() << "ddlll";
        row("Shift+keys back over two lines") << kTk65600b << "Memo46" << "keys" << QPoint(100, 19) << QPoint()
                                               << "ul";
        row("Shift+keys within a line") << kTk65600b << "Memo42" << "keys" << QPoint(30, 6) << QPoint()
                                        << "rrrrrrrr";
        row("Shift+keys scrolling the block") << kTk65600b << "Memo41" << "keys" << QPoint(200, 6) << QPoint()
                                              << "dde";
        // The last line lies partly below the block's edge: its part in
        // view is filled like any other.
        row("Shift+keys to the end, wheel back up") << kTk65600b << "Memo41" << "keys" << QPoint(200, 6)
                                                    << QPoint() << "ddew";
        row("mouse across two lines") << kTk65600b << "Memo46" << "drag" << QPoint(60, 6) << QPoint(200, 19)
                                      << "";
        row("mouse within a line") << kEmif07 << "Memo47" << "drag" << QPoint(8, 6) << QPoint(40, 6) << "";
        row("Select All over three lines, last partly hidden") << kEmif07 << "Memo50" << "all" << QPoint()
                                                               << QPoint() << "";
    }
}

// While the block has the focus, the selection fills each selected line
// solidly from its top to the next line's top (one line pitch), from where
// the selection starts to where it ends; the selected text shows in the
// selection's text colour, and everything else is drawn as without a
// selection.
void TestTextBlocks::selectionFillsWholeLines()
{
    QFETCH(TScale, scale);
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, keys);
    if (!scale.IsIdentity()) {
        Close();
        QVERIFY(Open(scale));
    }
    from = QPoint(scale(from.x()), scale(from.y()));
    to = QPoint(scale(to.x()), scale(to.y()));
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
        for (QChar k : keys) {
            if (k == u'w')
                TurnWheel(memo, 120);
            else
                QTest::keyClick(memo, arrows.at(k), Qt::ShiftModifier);
        }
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
    QCOMPARE(pitch, scale.LinePitch());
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

void TestTextBlocks::selectionLeavesNothingStale_data()
{
    // A click into the block, then keys as the window gets them ("click"
    // clicks into the block again, "wheel up" turns the wheel a notch over
    // it, "away" activates the viewer, "back" the main window again).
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
    // The selected line break at the end of the third line, moved by the
    // wheel to where only the line's top rows are in view.
    QTest::newRow("a selected line break scrolled half out of view") << kTk65600b << "Memo41"
        << QStringList{"Ctrl+End", "Shift+Left", "wheel up"};
}

// However a selection grows, shrinks, goes or is hidden, what the window
// shows is what a full repaint of it draws.
void TestTextBlocks::selectionLeavesNothingStale()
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
        } else if (step == u"wheel up") {
            TurnWheel(memo, 120);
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

// A selection dragged past a block's edge scrolls the block on a timer of
// the text control's own while the button is held: every time the window
// is looked at, it shows what a full repaint draws, once the repaints that
// timer asked for are done.
void TestTextBlocks::dragPastTheEdgeLeavesNothingStale()
{
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo41");
    QWindow* window = form_->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(memo, QPoint(30, 6)));
    QTest::mouseMove(window, InWindow(memo, QPoint(30, 300)));
    for (int look = 0; look < 20; ++look) {
        QTest::qWait(5);
        const std::optional<TStalePixels> stale = StalePixels(form_.get());
        QVERIFY2(!stale, qPrintable(stale ? stale->Describe() : QString()));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(memo, QPoint(30, 300)));
}

QTEST_MAIN(TestTextBlocks)

void TestTextBlocks::documentLinesSitOnTheClassicBaseline_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("pitch");  // 0: one line of the font
    QTest::newRow("11 px, 96 ppi") << 11 << 0;
    QTest::newRow("11 px in 13") << 11 << 13;
    QTest::newRow("14 px, 125 %") << 14 << 0;
    QTest::newRow("17 px, 150 %") << 17 << 0;
    QTest::newRow("18 px in 23") << 18 << 23;
    QTest::newRow("22 px, 200 %") << 22 << 0;
}

// A document set up for a text block puts the baseline of its first line
// where the classic text box has it, the font's ascent below the top (to
// the pixel the text is drawn on), and
// every next one a pitch lower, whatever Qt's layout does with lines of a
// fixed height.
void TestTextBlocks::documentLinesSitOnTheClassicBaseline()
{
    QFETCH(int, pixelSize);
    QFETCH(int, pitch);
    TTextContent content;
    content.Text = QStringLiteral("Корпус: один\nдва\nтри");
    content.Font = UiFont(pixelSize);
    content.Pitch = pitch;
    QTextDocument doc;
    const int used = SetUpTextDocument(doc, content, nullptr);
    QCOMPARE(used, LinePitchOf(content));
    const int ascent = LineMetricsOf(content.Font).Ascent;
    int line = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++line) {
        const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
        const QTextLine text = block.layout()->lineAt(0);
        // Drawn on the nearest pixel row.
        QCOMPARE(qRound(top + text.y() + text.ascent()), ascent + used * line);
    }
    QCOMPARE(line, 3);
}

#include "tst_textblocks.moc"
