// The keyboard focus in the main window: which clicks move it and which
// leave it where it was, the Tab order of each page with the About page's
// clickable captions in it, Space and Enter on a focused caption, the
// marks that show the focus, and what assistive technology hears of it.
// Mouse input goes through the window, as the platform delivers it, so that
// pages that take no input pass it on as they do for real.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/startup.h"
#include "platform/application.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "fakes.h"
#include "pagefixture.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

const QString kMember = QStringLiteral("http://forum.example/forum/member.php?u=1");
const QString kFaq = QStringLiteral("http://forum.example/forum/showthread.php?t=1");
const QString kSms = QStringLiteral("http://sms2wmr.example/index/0-10");
const QString kCopied = QStringLiteral("скопировано в буфер");

// What the window shows of a widget on screen now, its pending repaints
// done: with the offscreen platform, the window's backing store.
QImage OnScreen(QWidget* widget)
{
    QTest::qWait(20);
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The colour of the dots of a focus rectangle drawn over a background.
QColor Dots(const QColor& background)
{
    return QColor(background.rgb() ^ 0xFFFFFF);
}

// The one-pixel ring just outside a rectangle.
std::vector<QPoint> RingAround(const QRect& r)
{
    const QRect ring = r.adjusted(-1, -1, 1, 1);
    std::vector<QPoint> points;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        points.emplace_back(x, ring.top());
        points.emplace_back(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        points.emplace_back(ring.left(), y);
        points.emplace_back(ring.right(), y);
    }
    return points;
}

// Focus notices for painted captions, in the order sent.
QStringList focusNotices;

void RecordFocusNotice(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    focusNotices << (iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)"));
}

}  // namespace

class TestFocus : public QObject, public TPageFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clicksAndTheFocus_data();
    void clicksAndTheFocus();
    void aboutCaptionsByKeyboard_data();
    void aboutCaptionsByKeyboard();
    void keysThatRunNothing_data();
    void keysThatRunNothing();
    void tabOrder_data();
    void tabOrder();
    void ctrlTabIntoTheAboutPage();
    void ctrlTabFromAPageThatTakesNoInput();
    void textBlocksSelectedAndCopiedByKeyboard_data();
    void textBlocksSelectedAndCopiedByKeyboard();
    void readPageShowsTheFocusByDottedRectangles();
    void focusComesBackToTheSameCaption();
    void focusedCaptionShowsDottedRectangle();
    void focusedCaptionChangingItsText();
    void listShowsTheFocusOnceTheKeyboardIsUsed_data();
    void listShowsTheFocusOnceTheKeyboardIsUsed();
    void listMarkLeavesWithAClickedEntry();
    void focusedCaptionIsReported();

private:
    // A point of the window: "Name" the centre of an element (a widget, or
    // a caption or picture of a surface), "Name@x,y" a point in it,
    // "tab:N" the centre of a tab, "arrow:left" the left scroll arrow.
    QPoint PointOf(const QString& target) const;
    QWidget* Named(const QString& name) const;
    // The name of what has the focus: a widget, or the caption it shows
    // the focus on.
    QString FocusName() const;
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    void Tabs(int count)
    {
        for (int i = 0; i < qAbs(count); ++i)
            count > 0 ? Key(Qt::Key_Tab) : Key(Qt::Key_Backtab, Qt::ShiftModifier);
    }

    TRecordingPresenter presenter_;
};

void TestFocus::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestFocus::init()
{
    presenter_.Shown.clear();
    focusNotices.clear();
    SetErrorPresenter(&presenter_);
    QVERIFY(Open());
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
}

void TestFocus::cleanup()
{
    SetAccessibleNoticeWatch(nullptr);
    Close();
    SetErrorPresenter(nullptr);
}

QWidget* TestFocus::Named(const QString& name) const
{
    if (name == QLatin1String("TabRow"))
        return form_->PageControl1->TabBar();
    return form_->findChild<QWidget*>(name);
}

QPoint TestFocus::PointOf(const QString& target) const
{
    if (target.startsWith(QLatin1String("tab:"))) {
        QTabBar* tabs = form_->PageControl1->TabBar();
        return tabs->mapTo(form_.get(), tabs->tabRect(target.mid(4).toInt()).center());
    }
    if (target == QLatin1String("arrow:left")) {
        QToolButton* arrow = form_->PageControl1->ScrollArrow(false);
        return arrow->mapTo(form_.get(), arrow->rect().center());
    }
    const QStringList parts = target.split(u'@');
    const std::string name = parts[0].toStdString();
    if (QWidget* widget = Named(parts[0])) {
        QPoint at = widget->rect().center();
        if (parts.size() > 1) {
            const QStringList xy = parts[1].split(u',');
            at = QPoint(xy[0].toInt(), xy[1].toInt());
        }
        return widget->mapTo(form_.get(), at);
    }
    TSurface* surface = Measured(form_->SurfaceOf(name));
    if (!surface)
        return {-1, -1};
    return surface->mapTo(form_.get(), surface->Item(name)->Rect.center());
}

QString TestFocus::FocusName() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return {};
    if (auto* surface = qobject_cast<TSurface*>(focus))
        if (const TPaintedItem* item = surface->FocusedItem())
            return item->Name;
    return focus == form_->PageControl1->TabBar() ? QStringLiteral("TabRow") : focus->objectName();
}

// ---------------------------------------------------------------- clicks

void TestFocus::clicksAndTheFocus_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focusBefore");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("focusAfter");
    // Captions, pictures, the group box and page backgrounds take no focus
    // and give none to the page control around them.
    QTest::newRow("purse") << kAbout << "ListBox1" << "Label_wmr" << "ListBox1";
    QTest::newRow("link") << kAbout << "ListBox1" << "Label56" << "ListBox1";
    QTest::newRow("underlined link") << kAbout << "ListBox1" << "Label_sms2wmr" << "ListBox1";
    QTest::newRow("caption without handler") << kAbout << "ListBox1" << "Label55" << "ListBox1";
    QTest::newRow("indicator") << kAbout << "ListBox1" << "LbCopied1" << "ListBox1";
    QTest::newRow("emblem") << kAbout << "ListBox1" << "Image8" << "ListBox1";
    QTest::newRow("group box inside") << kAbout << "ListBox1" << "GroupBox3@200,80" << "ListBox1";
    QTest::newRow("group box caption") << kAbout << "ListBox1" << "GroupBox3@20,4" << "ListBox1";
    QTest::newRow("About background") << kAbout << "ListBox1" << "TabSheet100@400,300" << "ListBox1";
    QTest::newRow("scroll arrow") << kAbout << "ListBox1" << "arrow:left" << "ListBox1";
    QTest::newRow("disabled page caption") << kEmif10_1k << "ListBox1" << "Label11" << "ListBox1";
    QTest::newRow("disabled page picture") << kEmif10_1k << "ListBox1" << "Image3" << "ListBox1";
    QTest::newRow("disabled page text") << kEmif10_1k << "ListBox1" << "Memo11" << "ListBox1";
    QTest::newRow("disabled page background") << kEmif10_1k << "ListBox1" << "TabSheet3@400,300" << "ListBox1";
    QTest::newRow("enabled page picture") << kEmif07 << "ListBox1" << "Image9" << "ListBox1";
    QTest::newRow("enabled page caption") << kTk65600b << "ListBox1" << "Label46" << "ListBox1";
    // A text block keeps the focus over clicks beside it.
    QTest::newRow("background, text block focused") << kTk65600b << "Memo41" << "TabSheet9@470,140" << "Memo41";
    QTest::newRow("caption, text block focused") << kTk65600b << "Memo41" << "Label47" << "Memo41";
    QTest::newRow("About caption, tab row focused") << kAbout << "TabRow" << "Label55" << "TabRow";
    // A text view the keyboard reads keeps the focus over any click on its
    // page, itself included: the mouse does nothing there.
    QTest::newRow("background, text view focused") << kEmif10_1k << "Memo11" << "TabSheet3@400,300" << "Memo11";
    QTest::newRow("diagram, text view focused") << kEmif10_1k << "Memo11" << "Image3" << "Memo11";
    QTest::newRow("another text view, text view focused") << kEmif10_1k << "Memo11" << "Memo12" << "Memo11";
    // A text block of an enabled page and a tab still take it.
    QTest::newRow("text block") << kTk65600b << "ListBox1" << "Memo42" << "Memo42";
    QTest::newRow("tab") << kAbout << "ListBox1" << "tab:10" << "TabRow";
}

void TestFocus::clicksAndTheFocus()
{
    QFETCH(int, page);
    QFETCH(QString, focusBefore);
    QFETCH(QString, target);
    QFETCH(QString, focusAfter);
    form_->PageControl1->SetActivePage(page);
    Named(focusBefore)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), Named(focusBefore));
    const QPoint at = PointOf(target);
    QVERIFY2(form_->rect().contains(at), qPrintable(target));

    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);

    QCOMPARE(QApplication::focusWidget(), Named(focusAfter));
    // The keys then go where they went before: Down in the list moves to
    // the first entry, not to the tab row.
    if (focusAfter == QLatin1String("ListBox1")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(form_->ListBox1->SelectedIndex(), 0);
        QCOMPARE(form_->PageControl1->ActiveIndex(), 0);
    }
}

// ---------------------------------------------------------------- the About page by keyboard

void TestFocus::aboutCaptionsByKeyboard_data()
{
    // Tab (or, negative, Shift+Tab) presses from the list on the About
    // page, then a key on what they reach, and what it does.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("indicator");
    const int space = Qt::Key_Space, enter = Qt::Key_Return, keypad = Qt::Key_Enter;
    QTest::newRow("Purrlo, Enter") << 2 << enter << kMember << "" << "";
    QTest::newRow("Purrlo, Space") << 2 << space << kMember << "" << "";
    QTest::newRow("FAQ, Space") << 3 << space << kFaq << "" << "";
    QTest::newRow("rouble purse, Space") << 4 << space << "" << "R173846209358" << "LbCopied1";
    QTest::newRow("dollar purse, Enter") << 5 << enter << "" << "Z280734165982" << "LbCopied2";
    QTest::newRow("dollar purse, keypad Enter") << 5 << keypad << "" << "Z280734165982" << "LbCopied2";
    QTest::newRow("sms2wmr, Enter") << 6 << enter << kSms << "" << "";
    QTest::newRow("back from the list: sms2wmr") << -1 << space << kSms << "" << "";
    QTest::newRow("back from the list: dollar purse") << -2 << enter << "" << "Z280734165982" << "LbCopied2";
    QTest::newRow("back from the list: Purrlo") << -5 << space << kMember << "" << "";
    QTest::newRow("round to the list") << 7 << space << "" << "" << "";
}

// Space and Enter on a focused caption do what a click on it does.
void TestFocus::aboutCaptionsByKeyboard()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, opened);
    QFETCH(QString, copied);
    QFETCH(QString, indicator);
    Tabs(tabs);
    Key(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(opener_.Opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(clipboard_.Texts, copied.isEmpty() ? QStringList() : QStringList{copied});
    for (const char* name : {"LbCopied1", "LbCopied2"})
        QCOMPARE(form_->CaptionText(name), indicator == QLatin1String(name) ? kCopied : QStringLiteral("-"));
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
}

void TestFocus::keysThatRunNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    QTest::newRow("arrow") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << false;
    QTest::newRow("held Space repeating") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
}

// Other keys, and a held key's repeats, run nothing on a focused caption,
// and the focus stays on it.
void TestFocus::keysThatRunNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    Tabs(4);  // the rouble purse
    QWidget* focus = QApplication::focusWidget();
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_A ? QStringLiteral("a") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    QApplication::sendEvent(focus, &release);
    QVERIFY(clipboard_.Texts.isEmpty());
    QVERIFY(opener_.Opened.isEmpty());
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(FocusName(), QStringLiteral("Label_wmr"));
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
}

void TestFocus::tabOrder_data()
{
    // What Tab reaches, one press after another, from the list; Shift+Tab
    // goes the same way back.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("About") << kAbout
                           << QStringList{"TabRow", "Label56", "Label59", "Label_wmr", "Label_wmz", "Label_sms2wmr",
                                          "ListBox1"};
    // Every text block and every diagram of a chip's page, in creation
    // order, the pages that take no input included.
    QTest::newRow("TK65600B") << kTk65600b
                              << QStringList{"TabRow", "Memo41", "Memo42", "Memo43", "Memo44", "Memo45", "Memo46",
                                             "Button1", "ListBox1"};
    QTest::newRow("EMIF07-LCD02F3") << kEmif07
                                    << QStringList{"TabRow", "Image9", "Memo47", "Memo48", "Memo49", "Memo50",
                                                   "ListBox1"};
    QTest::newRow("a page that takes no input")
        << kEmif10_1k
        << QStringList{"TabRow", "Image3", "Memo11", "Memo12", "Memo13", "Memo14", "Memo15", "ListBox1"};
    QTest::newRow("IHF Amp, no picture")
        << 7 << QStringList{"TabRow", "Memo34", "Memo35", "Memo36", "Memo37", "Memo38", "Memo40", "ListBox1"};
}

void TestFocus::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    form_->PageControl1->SetActivePage(page);
    QStringList forward, back;
    for (qsizetype i = 0; i < order.size(); ++i) {
        Key(Qt::Key_Tab);
        forward << FocusName();
    }
    QCOMPARE(forward, order);
    QStringList reversed(order.rbegin() + 1, order.rend());
    reversed << QStringLiteral("ListBox1");
    for (qsizetype i = 0; i < order.size(); ++i) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        back << FocusName();
    }
    QCOMPARE(back, reversed);
    QCOMPARE(form_->PageControl1->ActiveIndex(), page);
}

// Ctrl+Tab from a text block into the About page puts the focus on its
// first caption that Tab reaches, and shows it there.
void TestFocus::ctrlTabIntoTheAboutPage()
{
    form_->PageControl1->SetActivePage(kEmif07);
    Named(QStringLiteral("Memo48"))->setFocus(Qt::MouseFocusReason);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
    QCOMPARE(FocusName(), QStringLiteral("Label56"));
    Key(Qt::Key_Space);
    QCOMPARE(opener_.Opened, QStringList{kMember});
    // Ctrl+Tab goes on from a caption as from anywhere on a page.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 0);
    QCOMPARE(FocusName(), QStringLiteral("TabRow"));
}

// Ctrl+Tab from a text view on a page that takes no input shows the next
// page and leaves the focus on the row of tabs, as from any page that
// takes none; Tab goes on into that page from there.
void TestFocus::ctrlTabFromAPageThatTakesNoInput()
{
    form_->PageControl1->SetActivePage(kEmif10_1k);
    Tabs(3);
    QCOMPARE(FocusName(), QStringLiteral("Memo11"));
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif10_1k + 1);
    QCOMPARE(FocusName(), QStringLiteral("TabRow"));
    Tabs(2);
    QCOMPARE(FocusName(), QStringLiteral("Memo16"));
    Key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif10_1k);
    QCOMPARE(FocusName(), QStringLiteral("TabRow"));
    QCOMPARE(form_->ListBox1->SelectedIndex(), -1);
}

void TestFocus::textBlocksSelectedAndCopiedByKeyboard_data()
{
    // Tab presses from the list, the text box they reach.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("block");
    QTest::newRow("TK65600B, the first") << kTk65600b << 2 << "Memo41";
    QTest::newRow("TK65600B, a marking block") << kTk65600b << 4 << "Memo43";
    QTest::newRow("TK65600B, the last, back from the list") << kTk65600b << -2 << "Memo46";
    QTest::newRow("EMIF07-LCD02F3, past its diagram") << kEmif07 << 3 << "Memo47";
    QTest::newRow("EMIF07-LCD02F3, the last") << kEmif07 << 6 << "Memo50";
}

// Whatever text the mouse can select, the keyboard reaches by Tab, selects
// with Shift and the arrow keys, and copies with Ctrl+C.
void TestFocus::textBlocksSelectedAndCopiedByKeyboard()
{
    QFETCH(int, page);
    QFETCH(int, tabs);
    QFETCH(QString, block);
    form_->PageControl1->SetActivePage(page);
    Tabs(tabs);
    QCOMPARE(FocusName(), block);
    auto* box = qobject_cast<QTextEdit*>(Named(block));
    QVERIFY(box);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    const QString firstLine = box->document()->firstBlock().text();
    QCOMPARE(box->textCursor().selectedText(), firstLine);
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), firstLine);
    // Keys that would edit change nothing.
    Key(Qt::Key_Delete);
    Key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->document()->firstBlock().text(), firstLine);
    QCOMPARE(QGuiApplication::clipboard()->text(), firstLine);
    QCOMPARE(form_->PageControl1->ActiveIndex(), page);
}

// On a page that takes no input the focus shows, once the keyboard is
// used, as a dotted rectangle: round a diagram, just outside its box, and
// on the outermost pixels of a text view; it goes with the focus, and the
// page looks as before.
void TestFocus::readPageShowsTheFocusByDottedRectangles()
{
    form_->PageControl1->SetActivePage(kEmif10_1k);
    TPage* page = form_->Page(kEmif10_1k);
    QWidget* view = Named(QStringLiteral("Memo11"));
    const QImage pageBefore = Grab(page);
    const QColor dots = Dots(Face());
    const auto dotted = [&](const QImage& image, const std::vector<QPoint>& points) {
        int count = 0;
        for (const QPoint& p : points)
            count += image.pixelColor(p) == dots;
        return count;
    };
    Tabs(2);
    QCOMPARE(FocusName(), QStringLiteral("Image3"));
    const QRect picture = page->Item("Image3")->Rect;
    const std::vector<QPoint> ring = RingAround(picture);
    QImage now = Grab(page);
    QCOMPARE(OnScreen(page), now);
    QVERIFY2(dotted(now, ring) >= int(ring.size()) / 2 - 2, qPrintable(QString::number(dotted(now, ring))));

    Tabs(1);
    QCOMPARE(FocusName(), QStringLiteral("Memo11"));
    const std::vector<QPoint> edge = RingAround(view->rect().adjusted(1, 1, -1, -1));
    now = Grab(view);
    QCOMPARE(OnScreen(view), now);
    QVERIFY2(dotted(now, edge) >= int(edge.size()) / 2 - 2, qPrintable(QString::number(dotted(now, edge))));
    QCOMPARE(dotted(Grab(page), ring), 0);

    Tabs(5);
    QCOMPARE(FocusName(), QStringLiteral("ListBox1"));
    QCOMPARE(Grab(page), pageBefore);
    QCOMPARE(OnScreen(page), pageBefore);
}

// When the window goes to the back and comes to the front again, the
// focus is back on the caption that had it, with its mark.
void TestFocus::focusComesBackToTheSameCaption()
{
    Tabs(5);  // the dollar purse
    TSurface* box = Measured(form_->SurfaceOf("Label_wmz"));
    const QImage focused = Grab(box);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!box->FocusedItem());
    QCOMPARE(OnScreen(box), Grab(box));
    QVERIFY(Grab(box) != focused);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(FocusName(), QStringLiteral("Label_wmz"));
    QCOMPARE(Grab(box), focused);
    QCOMPARE(OnScreen(box), focused);
}

// ---------------------------------------------------------------- focus marks

// A focused caption shows the classic dotted focus rectangle just outside
// its box, every other pixel of it inverted; nothing else changes, and
// once the focus moves on, the surface looks as it did before.
void TestFocus::focusedCaptionShowsDottedRectangle()
{
    TSurface* box = Measured(form_->SurfaceOf("Label_wmr"));
    TSurface* page = form_->Page(kAbout);
    const QImage boxBefore = Grab(box);
    const QImage pageBefore = Grab(page);
    const QColor face = Face(), dots = Dots(face);
    const auto checkRing = [&](const QImage& image, const QRect& caption, bool shown) {
        int dotted = 0;
        const std::vector<QPoint> ring = RingAround(caption);
        for (const QPoint& p : ring) {
            const QColor c = image.pixelColor(p);
            QVERIFY2(c == face || c == dots, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            dotted += c == dots;
        }
        if (shown)
            QVERIFY2(dotted >= int(ring.size()) / 2 - 2, qPrintable(QString::number(dotted)));
        else
            QCOMPARE(dotted, 0);
    };
    const QRect wmr = box->Item("Label_wmr")->Rect;
    const QRect wmz = box->Item("Label_wmz")->Rect;

    Tabs(4);
    QImage now = Grab(box);
    QCOMPARE(OnScreen(box), now);
    checkRing(now, wmr, true);
    checkRing(now, wmz, false);
    // Everything but the ring is as before.
    const QRect ring = wmr.adjusted(-1, -1, 1, 1);
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (!ring.contains(x, y) || wmr.contains(x, y))
                QCOMPARE(now.pixel(x, y), boxBefore.pixel(x, y));

    Tabs(1);
    now = Grab(box);
    QCOMPARE(OnScreen(box), now);
    checkRing(now, wmr, false);
    checkRing(now, wmz, true);

    // A caption of the page itself.
    Tabs(-2);
    QCOMPARE(FocusName(), QStringLiteral("Label59"));
    checkRing(Grab(page), Measured(page)->Item("Label59")->Rect, true);
    QCOMPARE(Grab(box), boxBefore);
    QCOMPARE(OnScreen(page), Grab(page));

    // Away from the captions, nothing shows.
    Tabs(-2);
    QCOMPARE(FocusName(), QStringLiteral("TabRow"));
    QCOMPARE(Grab(page), pageBefore);
    QCOMPARE(Grab(box), boxBefore);
    QCOMPARE(OnScreen(page), pageBefore);
}

// A focused caption whose text changes keeps its focus rectangle round its
// new box, on screen as in a fresh drawing.
void TestFocus::focusedCaptionChangingItsText()
{
    QWidget window;
    window.resize(300, 60);
    auto* surface = new TSurface(&window);
    FollowSurface(*surface);
    surface->setGeometry(0, 0, 300, 60);
    int clicks = 0;
    surface->AddItem({.Name = QStringLiteral("Short"),
                      .Rect = {QPoint(10, 10), QSize()},
                      .Text = QStringLiteral("ab"),
                      .OnClick = [&clicks] { ++clicks; }});
    surface->AddItem(
        {.Name = QStringLiteral("Plain"), .Rect = {QPoint(10, 30), QSize()}, .Text = QStringLiteral("no handler")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Shift, Qt::ShiftModifier);  // the keyboard is used here
    surface->setFocus(Qt::TabFocusReason);
    QVERIFY(surface->FocusedItem());
    QCOMPARE(surface->FocusedItem()->Name, QStringLiteral("Short"));
    QCOMPARE(OnScreen(surface), Grab(surface));

    for (const QString& text : {QStringLiteral("a much longer text"), QStringLiteral("x")}) {
        QVERIFY(surface->SetCaptionText("Short", text));
        QCOMPARE(OnScreen(surface), Grab(surface));
        // The ring's top edge spans the new box.
        const QImage image = Grab(surface);
        const QRect box = surface->Item("Short")->Rect;
        int dotted = 0;
        for (int x = box.left() - 1; x <= box.right() + 1; ++x)
            dotted += image.pixelColor(x, box.top() - 1) == Dots(Face());
        QVERIFY2(dotted >= (box.width() + 2) / 2, qPrintable(QString::number(dotted)));
    }
    QTest::keyClick(surface, Qt::Key_Space);
    QCOMPARE(clicks, 1);
}

void TestFocus::listShowsTheFocusOnceTheKeyboardIsUsed_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at start") << "" << false;
    QTest::newRow("a click into the list") << "click" << false;
    QTest::newRow("a click on a tab and back") << "tab click, list click" << false;
    QTest::newRow("Shift pressed") << "shift" << true;
    QTest::newRow("a letter that finds nothing") << "z" << true;
    QTest::newRow("Shift+Tab and Tab back") << "backtab, tab" << true;
}

// The list shows that it has the focus with nothing selected by a dotted
// rectangle round its first entry, where the arrow keys start; as on the
// classic desktop, such marks are hidden until the keyboard is first used
// in the window.
void TestFocus::listShowsTheFocusOnceTheKeyboardIsUsed()
{
    QFETCH(QString, input);
    QFETCH(bool, shown);
    TListBox* list = form_->ListBox1;
    QWidget* viewport = list->viewport();
    const QRect first = list->visualItemRect(list->item(0));
    const QColor base = QApplication::palette().color(QPalette::Base);
    const QColor dots = Dots(base);

    for (const QString& step : input.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("click"))
            QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                              viewport->mapTo(form_.get(), QPoint(40, viewport->height() - 10)));
        else if (step == QLatin1String("tab click"))
            QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, PointOf(QStringLiteral("tab:10")));
        else if (step == QLatin1String("list click"))
            QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                              viewport->mapTo(form_.get(), QPoint(40, viewport->height() - 10)));
        else if (step == QLatin1String("shift"))
            Key(Qt::Key_Shift, Qt::ShiftModifier);
        else if (step == QLatin1String("z"))
            Key(Qt::Key_Z);
        else if (step == QLatin1String("backtab"))
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (step == QLatin1String("tab"))
            Key(Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->SelectedIndex(), -1);
    const QImage image = Grab(viewport);
    QCOMPARE(OnScreen(viewport), image);
    int dotted = 0;
    for (int x = first.left(); x <= first.right(); ++x)
        dotted += (image.pixelColor(x, first.top()) == dots) + (image.pixelColor(x, first.bottom()) == dots);
    if (shown)
        QVERIFY2(dotted >= first.width() - 2, qPrintable(QString::number(dotted)));
    else
        QCOMPARE(dotted, 0);
    // Without the focus the list shows no mark.
    form_->PageControl1->TabBar()->setFocus(Qt::TabFocusReason);
    const QImage unfocused = Grab(viewport);
    QCOMPARE(OnScreen(viewport), unfocused);
    for (int x = first.left(); x <= first.right(); ++x)
        QVERIFY(unfocused.pixelColor(x, first.top()) != dots);
    // The first arrow key still selects the first entry.
    list->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down);
    QCOMPARE(list->SelectedIndex(), 0);
}

// Once an entry is made current, by a click as much as by a key, the mark
// round the first entry goes: nothing of it stays on screen.
void TestFocus::listMarkLeavesWithAClickedEntry()
{
    TListBox* list = form_->ListBox1;
    QWidget* viewport = list->viewport();
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    const QRect first = list->visualItemRect(list->item(0));
    const QColor dots = Dots(QApplication::palette().color(QPalette::Base));
    QCOMPARE(Grab(viewport).pixelColor(first.left() + 1, first.top()), dots);

    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      viewport->mapTo(form_.get(), list->visualItemRect(list->item(8)).center()));
    QCOMPARE(list->SelectedIndex(), 8);
    const QImage repaint = Grab(viewport);
    QVERIFY(repaint.pixelColor(first.left() + 1, first.top()) != dots);
    QCOMPARE(OnScreen(viewport), repaint);
}

// ---------------------------------------------------------------- assistive technology

// Each caption that takes the focus is reported focused to assistive
// technology, as a widget taking the focus is.
void TestFocus::focusedCaptionIsReported()
{
    SetAccessibleNoticeWatch(&RecordFocusNotice);
    const QStringList names{QStringLiteral("Purrlo"), QStringLiteral("FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA"),
                            QStringLiteral("R173846209358"), QStringLiteral("Z280734165982"),
                            QStringLiteral("sms2wmr")};
    Tabs(1);
    QCoreApplication::processEvents();
    QVERIFY(focusNotices.isEmpty());
    for (const QString& name : names) {
        Tabs(1);
        QTRY_COMPARE(focusNotices.value(focusNotices.size() - 1), name);
    }
    Tabs(-1);
    QTRY_COMPARE(focusNotices.value(focusNotices.size() - 1), names[3]);
    QCOMPARE(focusNotices.size(), names.size() + 1);
    // The focused caption says so; the others can take the focus; captions
    // without a handler cannot.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form_->ElementWidget("GroupBox3"));
    QVERIFY(box);
    int focused = 0;
    for (int i = 0; i < box->childCount(); ++i) {
        QAccessibleInterface* child = box->child(i);
        const QString name = child->text(QAccessible::Name);
        const bool clickable = names.contains(name);
        QCOMPARE(bool(child->state().focusable), clickable);
        QCOMPARE(bool(child->state().focused), name == names[3]);
        focused += child->state().focused;
    }
    QCOMPARE(focused, 1);
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
