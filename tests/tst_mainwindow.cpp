// The main window: its start-up state, the entry list (mouse, keys and
// type-ahead) and the page control's tabs.
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "base/clock.h"
#include "platform/application.h"
#include "platform/x11window.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"
#include "pagefixture.h"

using namespace zelvanor;
using zelvanor::testing::CountColour;
using zelvanor::testing::Face;
using zelvanor::testing::Grab;
using zelvanor::testing::kAbout;
using zelvanor::testing::PageByName;
using zelvanor::testing::PagePosition;
using zelvanor::testing::Pixel;
using zelvanor::testing::TManualClock;

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<unsigned>)

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startUpState();
    void iconNameDiffersFromCaption();
    void listEntriesAndTabs();
    void listLook();
    void pageDisplayArea();
    void pagesAreBuiltWhenFirstShown_data();
    void pagesAreBuiltWhenFirstShown();
    void elementsOfPagesNotShownAreFound();
    void elementIndexHoldsEveryElement_data();
    void elementIndexHoldsEveryElement();
    void typeAhead_data();
    void typeAhead();
    void typeAheadReselectionRunsHandler();
    void typeAheadPassesOnBackspaceEnterEscape_data();
    void typeAheadPassesOnBackspaceEnterEscape();
    void findEntry_data();
    void findEntry();
    void arrowKeysBrowse_data();
    void arrowKeysBrowse();
    void mouseClickSelects();
    void tabClickKeepsListSelection();
    void listKeepsItsSelection_data();
    void listKeepsItsSelection();
    void ctrlTabWrapsAndListDoesNotFollow();
    void tabRowArrowKeys();
    void tabRowScrollsByWholeTabs();
    void wheelOverTabRowChangesNoPage_data();
    void wheelOverTabRowChangesNoPage();
    void focusFollowsOnlyFromInsideThePage_data();
    void focusFollowsOnlyFromInsideThePage();
    void pageControlWithAnyNumberOfPages_data();
    void pageControlWithAnyNumberOfPages();
    void resizingMovesNothing();
    void maximiseIsUndone_data();
    void maximiseIsUndone();
    void launcherMaximiseLastsUntilRestored();
    void launcherMaximiseNotCarriedOut();
    void sizeStateRule_data();
    void sizeStateRule();

private:
    void TypeKeys(const QString& keys, qint64 pauseMs);

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    TManualClock clock_;
};

void TestMainWindow::initTestCase()
{
    SetUpProgram(*qApp);
}

void TestMainWindow::init()
{
    form_ = std::make_unique<TForm1>();
    viewer_ = std::make_unique<TForm2>();
    form_->SetViewer(viewer_.get());
    form_->SetTypeAheadClock(clock_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestMainWindow::cleanup()
{
    viewer_.reset();
    form_.reset();
}

void TestMainWindow::TypeKeys(const QString& keys, qint64 pauseMs)
{
    for (QChar c : keys) {
        clock_.Advance(pauseMs);
        QTest::keyClick(form_->ListBox1, c.toLatin1());
    }
}

void TestMainWindow::startUpState()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("ZelvanoR"));
    QCOMPARE(form_->size(), QSize(594, 373));
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
    QCOMPARE(form_->PageControl1->TabBar()->currentIndex(), kAbout);
    QVERIFY(form_->PageControl1->ActivePage()->isVisible());
    QCOMPARE(form_->ListBox1->SelectedIndex(), -1);
    QVERIFY(form_->ListBox1->selectedItems().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    QVERIFY(!viewer_->isVisible());
    for (int i = 0; i < kAbout; ++i)
        QVERIFY(!form_->Page(i)->isVisible());
}

// Each element name a record holds, group boxes' children included.
void CollectNames(std::span<const TPageElement> elements, std::vector<const TPageElement*>& into)
{
    for (const TPageElement& e : elements) {
        into.push_back(&e);
        CollectNames(e.Children, into);
    }
}

// The page as the page control holds it, which asking does not build.
TPage* HeldPage(const TForm1& form, int position)
{
    return qobject_cast<TPage*>(form.PageControl1->Page(position));
}

void TestMainWindow::pagesAreBuiltWhenFirstShown_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("how");
    for (int i = 0; i < kAbout; ++i)
        for (const char* how : {"list", "tab", "ctrl+tab"})
            QTest::addRow("%s by %s", PageAt(i)->Name.data(), how) << i << QString::fromLatin1(how);
}

// The window shows sooner for building only the About page before its
// first show; every other page has its tab from the start and its elements
// from the moment it is first shown, however it is reached.
void TestMainWindow::pagesAreBuiltWhenFirstShown()
{
    QFETCH(int, position);
    QFETCH(QString, how);
    QVERIFY(HeldPage(*form_, kAbout)->Built());
    for (int i = 0; i < kAbout; ++i) {
        QVERIFY2(!HeldPage(*form_, i)->Built(), PageAt(i)->Name.data());
        QVERIFY(HeldPage(*form_, i)->children().isEmpty());
        QCOMPARE(form_->PageControl1->TabBar()->tabText(i).toStdString(), PageAt(i)->TabCaption);
    }
    if (how == QLatin1String("list")) {
        form_->ListBox1->setCurrentRow(position);
    } else if (how == QLatin1String("tab")) {
        form_->PageControl1->TabBar()->setCurrentIndex(position);
    } else {
        form_->PageControl1->TabBar()->setFocus();
        for (int i = 0; i <= position; ++i)
            QTest::keyClick(form_->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    }
    QCOMPARE(form_->PageControl1->ActiveIndex(), position);
    TPage* page = HeldPage(*form_, position);
    QVERIFY(page->Built());
    QVERIFY(page->isVisible());
    std::vector<const TPageElement*> elements;
    CollectNames(PageAt(position)->Elements, elements);
    for (const TPageElement* e : elements) {
        const bool widget = e->Kind == TElementKind::TextBlock || e->Kind == TElementKind::Button
                            || e->Kind == TElementKind::GroupBox;
        if (widget) {
            QWidget* w = page->findChild<QWidget*>(ToQString(e->Name));
            QVERIFY2(w && w->isVisible(), e->Name.data());
        }
    }
    // Ctrl+Tab passes through the pages before it and builds them too;
    // a page never reached stays as it was.
    for (int i = position + 1; i < kAbout; ++i)
        QVERIFY(!HeldPage(*form_, i)->Built());
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The handlers and everything that asks the window for an element by name
// find it on a page not shown yet, which is built for it.
void TestMainWindow::elementsOfPagesNotShownAreFound()
{
    const int memo41Page = PagePosition(PageByName("TabSheet9"));
    QVERIFY(!HeldPage(*form_, 0)->Built());
    QWidget* memo = form_->ElementWidget("Memo1");
    QVERIFY(memo);
    QCOMPARE(memo->objectName(), QStringLiteral("Memo1"));
    QVERIFY(HeldPage(*form_, 0)->Built());
    QVERIFY(HeldPage(*form_, 0)->isAncestorOf(memo));
    QVERIFY(!memo->isVisible());
    // Only that page.
    for (int i = 1; i < kAbout; ++i)
        QVERIFY(!HeldPage(*form_, i)->Built());
    // A caption: its surface and its text.
    QCOMPARE(form_->SurfaceOf("Label24"), static_cast<TSurface*>(HeldPage(*form_, 0)));
    QVERIFY(!form_->CaptionText("Label24").isEmpty());
    // Unknown names build nothing and find nothing.
    QCOMPARE(form_->ElementWidget("NoSuchElement"), nullptr);
    QCOMPARE(form_->SurfaceOf("NoSuchElement"), nullptr);
    QCOMPARE(form_->CaptionText("NoSuchElement"), QString());
    // A caption is not a widget, a widget not a painted item.
    QCOMPARE(form_->ElementWidget("Label24"), nullptr);
    QCOMPARE(form_->SurfaceOf("Memo1"), nullptr);
    QCOMPARE(form_->CaptionText("Memo1"), QString());
    for (int i = 1; i < kAbout; ++i)
        QVERIFY(!HeldPage(*form_, i)->Built());
    // Page() builds the page it gives.
    QVERIFY(memo41Page >= 0);
    QVERIFY(form_->Page(memo41Page)->Built());
}

void TestMainWindow::elementIndexHoldsEveryElement_data()
{
    QTest::addColumn<int>("position");
    for (int i = 0; i < kPageCount; ++i)
        QTest::addRow("%s", PageAt(i)->Name.data()) << i;
}

// The page builder's index names every element it built: the widget of a
// text block, button or group box, the surface that paints a caption or
// picture (the page, or the group box it lies in).
void TestMainWindow::elementIndexHoldsEveryElement()
{
    QFETCH(int, position);
    const TCataloguePage& record = *PageAt(position);
    QWidget host;
    TPage* page = MakePage(record, &host);
    QVERIFY(page->children().isEmpty());
    const TElementIndex index = BuildElements(record, *page, {});
    const auto check = [&](auto& self, std::span<const TPageElement> elements, TSurface* surface) -> void {
        for (const TPageElement& e : elements) {
            const TElementIndex::TEntry* entry = index.Find(e.Name);
            QVERIFY2(entry, e.Name.data());
            switch (e.Kind) {
            case TElementKind::Caption:
            case TElementKind::Picture:
                QCOMPARE(entry->Widget, nullptr);
                QCOMPARE(entry->Surface, surface);
                QVERIFY(surface->Item(e.Name));
                break;
            case TElementKind::TextBlock:
            case TElementKind::Button:
            case TElementKind::GroupBox:
                QCOMPARE(entry->Surface, nullptr);
                QVERIFY(entry->Widget);
                QCOMPARE(entry->Widget->objectName().toStdString(), e.Name);
                QCOMPARE(entry->Widget->parentWidget(), static_cast<QWidget*>(surface));
                break;
            }
            if (e.Kind == TElementKind::GroupBox)
                self(self, e.Children, qobject_cast<TGroupBox*>(entry->Widget));
        }
    };
    check(check, record.Elements, page);
    QCOMPARE(index.Find("NoSuchElement"), nullptr);
    QCOMPARE(page->objectName().toStdString(), record.Name);
    QCOMPARE(page->TakesInput(), record.Enabled);
}

// Taskbars and iconified windows show the icon name, the title bar the
// caption: the two differ in letter case only.
void TestMainWindow::iconNameDiffersFromCaption()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("ZelvanoR"));
    QCOMPARE(form_->windowIconText(), QStringLiteral("zelvanor"));
}

void TestMainWindow::listEntriesAndTabs()
{
    QCOMPARE(form_->ListBox1->geometry(), QRect(0, 8, 97, 363));
    QCOMPARE(form_->PageControl1->geometry(), QRect(103, 8, 490, 363));
    QCOMPARE(form_->ListBox1->count(), kPageCount);
    QCOMPARE(form_->PageControl1->Count(), kPageCount);
    for (int i = 0; i < kPageCount; ++i) {
        const TCataloguePage& page = *PageAt(i);
        QCOMPARE(form_->ListBox1->item(i)->text().toStdString(), page.ListText);
        QCOMPARE(form_->PageControl1->TabBar()->tabText(i).toStdString(), page.TabCaption);
        QCOMPARE(form_->Page(i)->objectName().toStdString(), page.Name);
    }
    QCOMPARE(form_->ListBox1->item(8)->text(), QStringLiteral("TK65600B-G"));
    QCOMPARE(form_->PageControl1->TabBar()->tabText(8), QStringLiteral("TK65600B"));
    // Eleven tabs do not fit one row: the scroll arrows show.
    QVERIFY(form_->PageControl1->ScrollArrow(false)->isVisible());
    QVERIFY(form_->PageControl1->ScrollArrow(true)->isVisible());
    // The list comes first in the Tab order, the row of tabs second.
    QTest::keyClick(form_->ListBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->PageControl1->TabBar());
}

void TestMainWindow::typeAhead_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<qint64>("pauseMs");
    QTest::addColumn<QString>("selected");
    QTest::newRow("a") << "a" << qint64(0) << "About";
    QTest::newRow("i") << "i" << qint64(0) << "IHF Amp";
    QTest::newRow("t") << "t" << qint64(0) << "TK65600B-G";
    QTest::newRow("T upper case") << "T" << qint64(0) << "TK65600B-G";
    QTest::newRow("e") << "e" << qint64(0) << "EMIF03-SIM";
    QTest::newRow("emif04 quickly") << "emif04" << qint64(100) << "EMIF04-MMC02F2";
    QTest::newRow("emif04 just under the reset") << "emif04" << qint64(499) << "EMIF04-MMC02F2";
    // Each key after half a second starts afresh: e, m (none), i, f, 0, 4 (none).
    QTest::newRow("emif04 with pauses") << "emif04" << qint64(500) << "IHF Amp";
    QTest::newRow("emif10-l") << "emif10-l" << qint64(10) << "EMIF10-LCD02F3";
    QTest::newRow("no match keeps none") << "z" << qint64(0) << "";
    QTest::newRow("backspace on empty prefix") << "\b" << qint64(0) << "EMIF03-SIM";
    QTest::newRow("backspace shortens the prefix") << "ih\b" << qint64(10) << "IHF Amp";
    QTest::newRow("prefix emptied by backspace") << "i\b" << qint64(10) << "EMIF03-SIM";
    QTest::newRow("space") << "ihf " << qint64(10) << "IHF Amp";
}

void TestMainWindow::typeAhead()
{
    QFETCH(QString, keys);
    QFETCH(qint64, pauseMs);
    QFETCH(QString, selected);
    clock_.Advance(10'000);
    TypeKeys(keys, pauseMs);
    const int index = form_->ListBox1->SelectedIndex();
    QCOMPARE(index < 0 ? QString() : form_->ListBox1->item(index)->text(), selected);
    QCOMPARE(form_->PageControl1->ActiveIndex(), index < 0 ? kAbout : index);
}

void TestMainWindow::typeAheadReselectionRunsHandler()
{
    TypeKeys(QStringLiteral("i"), 0);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 7);
    // Half a second later, l selects LP3928TLX-1828.
    TypeKeys(QStringLiteral("l"), 500);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 6);
    form_->PageControl1->SetActivePage(2);
    // Typing the same entry again runs the handler although the selection
    // does not change.
    TypeKeys(QStringLiteral("l"), 500);
    QCOMPARE(form_->ListBox1->SelectedIndex(), 6);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 6);
}

void TestMainWindow::typeAheadPassesOnBackspaceEnterEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << true;
    QTest::newRow("digit") << int(Qt::Key_4) << "4" << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << false;
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << false;
}

void TestMainWindow::typeAheadPassesOnBackspaceEnterEscape()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, consumed);
    // A filter on the window sees what the list passes on.
    struct TSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            seen |= e->type() == QEvent::KeyPress;
            return false;
        }
    } seen;
    form_->installEventFilter(&seen);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(form_->ListBox1, &press);
    form_->removeEventFilter(&seen);
    QCOMPARE(!seen.seen, consumed);
}

void TestMainWindow::findEntry_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("index");
    QTest::newRow("empty selects the first") << "" << 0;
    QTest::newRow("exact") << "About" << 10;
    QTest::newRow("mixed case") << "eMiF07" << 9;
    QTest::newRow("longer than every entry") << "About this" << -1;
    QTest::newRow("enter appended") << "a\r" << -1;
}

void TestMainWindow::findEntry()
{
    QFETCH(QString, prefix);
    QFETCH(int, index);
    QStringList entries;
    for (const TCataloguePage& page : Catalogue())
        entries << ToQString(page.ListText);
    QCOMPARE(FindEntry(entries, prefix), index);
}

void TestMainWindow::arrowKeysBrowse_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("down through the list")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                      Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10};
    QTest::newRow("end, up, home") << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Home}
                                   << QList<int>{10, 9, 0};
    QTest::newRow("page down, page up") << QList<int>{Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp}
                                        << QList<int>{0, 10, 0};
}

void TestMainWindow::arrowKeysBrowse()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, pages);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTest::keyClick(form_->ListBox1, Qt::Key(keys[i]));
        QCOMPARE(form_->ListBox1->SelectedIndex(), pages[i]);
        QCOMPARE(form_->PageControl1->ActiveIndex(), pages[i]);
        QVERIFY(form_->Page(pages[i])->isVisible());
    }
}

void TestMainWindow::mouseClickSelects()
{
    TListBox* list = form_->ListBox1;
    for (int i : {8, 3, 10, 0}) {
        const QRect r = list->visualItemRect(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(list->SelectedIndex(), i);
        QCOMPARE(form_->PageControl1->ActiveIndex(), i);
    }
}

void TestMainWindow::tabClickKeepsListSelection()
{
    TListBox* list = form_->ListBox1;
    QTabBar* tabs = form_->PageControl1->TabBar();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(form_->PageControl1->ActiveIndex(), 1);
    tabs->setCurrentIndex(3);  // as a tab click does
    QCOMPARE(form_->PageControl1->ActiveIndex(), 3);
    QCOMPARE(list->SelectedIndex(), 1);
    // Clicking the entry already selected shows its page again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(form_->PageControl1->ActiveIndex(), 1);
    // A different entry shows its own page.
    tabs->setCurrentIndex(5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(form_->PageControl1->ActiveIndex(), 2);
    // A real click on a visible tab.
    const QRect tab = tabs->tabRect(tabs->currentIndex());
    tabs->setCurrentIndex(0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(form_->PageControl1->ActiveIndex(), 1);
    Q_UNUSED(tab);
}

void TestMainWindow::listKeepsItsSelection_data()
{
    // An entry is selected by a click (or not at all), a tab click shows
    // another page, then the list is clicked at the target: an entry, or
    // the blank area below the last entry (-1).
    QTest::addColumn<bool>("preselected");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<int>("reports");
    const int left = Qt::LeftButton, right = Qt::RightButton, none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    // The selection is never lost, and nothing else happens.
    QTest::newRow("click below the last entry") << true << left << none << false << -1 << 3 << 5 << 0;
    QTest::newRow("double click below the last entry") << true << left << none << true << -1 << 3 << 5 << 0;
    QTest::newRow("right click below the last entry") << true << right << none << false << -1 << 3 << 5 << 0;
    QTest::newRow("Ctrl+click below the last entry") << true << left << ctrl << false << -1 << 3 << 5 << 0;
    QTest::newRow("Ctrl+click on the selected entry") << true << left << ctrl << false << 3 << 3 << 5 << 0;
    QTest::newRow("click below with nothing selected") << false << left << none << false << -1 << -1 << 5 << 0;
    // Clicks on entries select as before.
    QTest::newRow("click on the selected entry") << true << left << none << false << 3 << 3 << 3 << 1;
    QTest::newRow("click on another entry") << true << left << none << false << 7 << 7 << 7 << 1;
    QTest::newRow("Ctrl+click on another entry") << true << left << ctrl << false << 7 << 7 << 7 << 1;
    // Only the left button chooses: the right and middle buttons neither
    // select nor move the current entry.
    const int middle = Qt::MiddleButton;
    QTest::newRow("right click on another entry") << true << right << none << false << 7 << 3 << 5 << 0;
    QTest::newRow("middle click on another entry") << true << middle << none << false << 7 << 3 << 5 << 0;
    QTest::newRow("right double click on another entry") << true << right << none << true << 7 << 3 << 5 << 0;
    QTest::newRow("right click on the selected entry") << true << right << none << false << 3 << 3 << 5 << 0;
    QTest::newRow("right click with nothing selected") << false << right << none << false << 7 << -1 << 5 << 0;
    QTest::newRow("middle click with nothing selected") << false << middle << none << false << 2 << -1 << 5 << 0;
}

void TestMainWindow::listKeepsItsSelection()
{
    QFETCH(bool, preselected);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, doubleClick);
    QFETCH(int, target);
    QFETCH(int, selectedAfter);
    QFETCH(int, pageAfter);
    QFETCH(int, reports);
    TListBox* list = form_->ListBox1;
    QWidget* viewport = list->viewport();
    if (preselected)
        QTest::mouseClick(viewport, Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    QCOMPARE(list->SelectedIndex(), preselected ? 3 : -1);
    form_->PageControl1->TabBar()->setCurrentIndex(5);  // as a tab click does
    const QModelIndex current = list->currentIndex();
    QSignalSpy reported(list, &TListBox::SelectionReported);

    const QRect last = list->visualItemRect(list->item(kAbout));
    const QPoint at = target < 0 ? QPoint(last.center().x(), last.bottom() + 40)
                                 : list->visualItemRect(list->item(target)).center();
    QVERIFY(target >= 0 || !list->indexAt(at).isValid());
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    if (doubleClick) {
        QTest::mouseClick(viewport, b, m, at);
        QTest::mouseDClick(viewport, b, m, at);
    } else {
        QTest::mouseClick(viewport, b, m, at);
    }

    QCOMPARE(list->SelectedIndex(), selectedAfter);
    QCOMPARE(list->selectedItems().size(), selectedAfter < 0 ? 0 : 1);
    QCOMPARE(form_->PageControl1->ActiveIndex(), pageAfter);
    QCOMPARE(reported.size(), reports);
    if (reports == 0)
        QCOMPARE(list->currentIndex(), current);
}

void TestMainWindow::ctrlTabWrapsAndListDoesNotFollow()
{
    QTabBar* tabs = form_->PageControl1->TabBar();
    tabs->setFocus();
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 0);
    QCOMPARE(form_->ListBox1->SelectedIndex(), -1);
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 1);
    QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
}

void TestMainWindow::tabRowArrowKeys()
{
    QTabBar* tabs = form_->PageControl1->TabBar();
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 9);
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 8);
    QTest::keyClick(tabs, Qt::Key_Right);
    QCOMPARE(form_->PageControl1->ActiveIndex(), 9);
    QCOMPARE(form_->ListBox1->SelectedIndex(), -1);
}

void TestMainWindow::tabRowScrollsByWholeTabs()
{
    TPageControl* control = form_->PageControl1;
    QTabBar* tabs = control->TabBar();
    QToolButton* left = control->ScrollArrow(false);
    QToolButton* right = control->ScrollArrow(true);
    const auto firstTabStartsTheRow = [&] {
        return tabs->mapTo(control, tabs->tabRect(control->FirstVisibleTab()).topLeft()).x() == 0;
    };
    const auto tabShownWhole = [&](int index) {
        const QRect r(tabs->mapTo(control, tabs->tabRect(index).topLeft()), tabs->tabRect(index).size());
        return r.left() >= 0 && r.right() < left->x();
    };
    // At start the About tab, the last, is shown whole and the row starts
    // with a whole tab.
    QVERIFY(control->FirstVisibleTab() > 0);
    QVERIFY(tabShownWhole(kAbout));
    QVERIFY(firstTabStartsTheRow());
    QVERIFY(left->isEnabled());
    QVERIFY(!right->isEnabled());
    // The left arrow scrolls back one whole tab at a time, to the first.
    int clicks = 0;
    while (left->isEnabled() && clicks < kPageCount) {
        const int before = control->FirstVisibleTab();
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(control->FirstVisibleTab(), before - 1);
        QVERIFY(firstTabStartsTheRow());
        ++clicks;
    }
    QCOMPARE(control->FirstVisibleTab(), 0);
    QCOMPARE(control->ActiveIndex(), kAbout);  // scrolling selects nothing
    QVERIFY(right->isEnabled());
    // Showing a page brings its tab into view.
    control->SetActivePage(9);
    QVERIFY(tabShownWhole(9));
    QVERIFY(firstTabStartsTheRow());
    control->SetActivePage(0);
    QCOMPARE(control->FirstVisibleTab(), 0);
    QVERIFY(tabShownWhole(0));
}

void TestMainWindow::wheelOverTabRowChangesNoPage_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("delta");
    QTest::newRow("down from TK65600B-G") << 8 << -120;
    QTest::newRow("up from TK65600B-G") << 8 << 120;
    QTest::newRow("down from the first entry") << 0 << -120;
    QTest::newRow("up from About") << kAbout << 120;
}

// The list and the page shown never part by the wheel: over the row of
// tabs, on a tab or beside the tabs, it changes nothing.
void TestMainWindow::wheelOverTabRowChangesNoPage()
{
    QFETCH(int, entry);
    QFETCH(int, delta);
    TListBox* list = form_->ListBox1;
    QTabBar* tabs = form_->PageControl1->TabBar();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
    QCOMPARE(form_->PageControl1->ActiveIndex(), entry);
    const int firstVisible = form_->PageControl1->FirstVisibleTab();
    for (const QPoint at : {tabs->tabRect(entry).center(), tabs->tabRect(firstVisible).center()}) {
        for (int turn = 0; turn < 3; ++turn) {
            QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
        }
        QCOMPARE(form_->PageControl1->ActiveIndex(), entry);
        QCOMPARE(tabs->currentIndex(), entry);
        QCOMPARE(list->SelectedIndex(), entry);
    }
}

void TestMainWindow::focusFollowsOnlyFromInsideThePage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("focusedElement");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("focusAfter");
    // From a text block on TK65600B to the enabled EMIF07 page: the first
    // element the Tab key reaches there, its diagram (painted on the page).
    QTest::newRow("to an enabled page") << 8 << "Memo41" << 9 << "TabSheet10";
    QTest::newRow("to an enabled page with text boxes first") << 9 << "Memo47" << 8 << "Memo41";
    // The About page itself, whose first caption the Tab key reaches
    // ("Purrlo") then shows the focus.
    QTest::newRow("to the About page") << 9 << "Memo48" << 10 << "TabSheet100";
    QTest::newRow("to a page that takes no input") << 10 << "GroupBox3" << 0 << "TabRow";
    QTest::newRow("focus in the list stays") << 8 << "ListBox1" << 9 << "ListBox1";
}

void TestMainWindow::focusFollowsOnlyFromInsideThePage()
{
    QFETCH(int, from);
    QFETCH(QString, focusedElement);
    QFETCH(int, to);
    QFETCH(QString, focusAfter);
    form_->PageControl1->SetActivePage(from);
    QWidget* focused = form_->findChild<QWidget*>(focusedElement);
    QVERIFY(focused);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    form_->PageControl1->SetActivePage(to);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void TestMainWindow::pageControlWithAnyNumberOfPages_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("arrows");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("eleven") << 11 << true;
}

// A page control of the main window's size works with no page, one page
// and the catalogue's eleven: Ctrl+Tab and Ctrl+Shift+Tab step through
// whatever pages there are, with wrap-around, and without pages the keys
// pass on to the window; scaling and resizing lay out whatever is there.
void TestMainWindow::pageControlWithAnyNumberOfPages()
{
    QFETCH(int, pages);
    QFETCH(bool, arrows);
    QWidget window;
    window.resize(600, 400);
    auto* control = new TPageControl(&window);
    control->SetScale(TScale{});
    control->setGeometry(103, 8, 490, 363);
    for (int i = 0; i < pages; ++i)
        control->AddPage(new QWidget, ToQString(PageAt(i)->TabCaption));
    struct TSeen : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(e)->key();
                keys += key == Qt::Key_Tab || key == Qt::Key_Backtab;
            }
            return false;
        }
    } seen;
    window.installEventFilter(&seen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(control->Count(), pages);
    QCOMPARE(control->ActiveIndex(), pages > 0 ? 0 : -1);
    QCOMPARE(control->ActivePage() != nullptr, pages > 0);
    QCOMPARE(control->ScrollArrow(true)->isVisible(), arrows);
    control->SetActivePage(0);
    control->SetActivePage(pages);
    QCOMPARE(control->ActiveIndex(), pages > 0 ? 0 : -1);

    QList<int> forward, back;
    for (int i = 0; i <= pages; ++i) {
        QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
        forward << control->ActiveIndex();
    }
    for (int i = 0; i <= pages; ++i) {
        QTest::keyClick(control, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        back << control->ActiveIndex();
    }
    QList<int> expectedForward, expectedBack;
    int active = pages > 0 ? 0 : -1;
    for (int i = 0; i <= pages; ++i)
        expectedForward << (active = pages > 0 ? (active + 1) % pages : -1);
    for (int i = 0; i <= pages; ++i)
        expectedBack << (active = pages > 0 ? (active + pages - 1) % pages : -1);
    QCOMPARE(forward, expectedForward);
    QCOMPARE(back, expectedBack);
    // The keys go on to the window only when there is nothing to step.
    QCOMPARE(seen.keys, pages > 0 ? 0 : 2 * (pages + 1));

    control->SetScale(TScale{120, 14, 19, 13});
    control->resize(300, 200);
    QCoreApplication::processEvents();
    for (int i = 0; i < pages; ++i)
        QCOMPARE(control->Page(i)->geometry(), control->PageRect());
    QCOMPARE(control->PageRect(), QRect(6, 35, 300 - 12, 200 - 35 - 6));
}

void TestMainWindow::resizingMovesNothing()
{
    for (QSize size : {QSize(800, 600), QSize(300, 200), QSize(594, 373)}) {
        form_->resize(size);
        QCoreApplication::processEvents();
        QCOMPARE(form_->ListBox1->geometry(), QRect(0, 8, 97, 363));
        QCOMPARE(form_->PageControl1->geometry(), QRect(103, 8, 490, 363));
    }
}

void TestMainWindow::maximiseIsUndone_data()
{
    QTest::addColumn<Qt::WindowStates>("state");
    // Qt's own title bar (on Wayland) maximises through the QWindow.
    QTest::addColumn<bool>("throughQWindow");
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << false;
    QTest::newRow("full-screen") << Qt::WindowStates(Qt::WindowFullScreen) << false;
    QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen) << false;
    QTest::newRow("maximised by Qt's title bar") << Qt::WindowStates(Qt::WindowMaximized) << true;
}

// Where Qt's window state is all there is (Wayland, offscreen), a maximise
// or full screen is given back; twice in a row as well.
void TestMainWindow::maximiseIsUndone()
{
    QFETCH(Qt::WindowStates, state);
    QFETCH(bool, throughQWindow);
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (throughQWindow)
            form_->windowHandle()->setWindowStates(form_->windowHandle()->windowStates() ^ state);
        else
            form_->setWindowState(state);
        // The window's state first: the widget learns of a change through it.
        QTRY_COMPARE(form_->windowHandle()->windowStates(), Qt::WindowNoState);
        QTRY_COMPARE(form_->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
        QCOMPARE(form_->size(), QSize(594, 373));
    }
}

// The launcher may start the window maximised, and the window offers the
// window manager's maximise function meanwhile (to restore it); once the
// user has restored it, it cannot be maximised again and offers no
// maximise.
void TestMainWindow::launcherMaximiseLastsUntilRestored()
{
    const auto offersMaximise = [this] {
        return bool(form_->windowFlags() & Qt::WindowMaximizeButtonHint)
            && bool(form_->windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
    };
    const auto offersNoMaximise = [this] {
        return !(form_->windowFlags() & Qt::WindowMaximizeButtonHint)
            && !(form_->windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
    };
    viewer_.reset();
    form_ = std::make_unique<TForm1>();
    form_->AllowLauncherMaximize();
    ShowMainWindow(*form_, TShowCommand::Maximized);
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTest::qWait(50);
    QCOMPARE(form_->windowState(), Qt::WindowMaximized);
    QVERIFY(offersMaximise());
    form_->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(form_->windowState(), Qt::WindowNoState);
    QVERIFY(offersNoMaximise());
    QVERIFY(form_->isVisible());
    form_->setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(form_->windowState(), Qt::WindowNoState);
    QVERIFY(offersNoMaximise());
}

// A window manager that shows the window normal although the launcher
// asked for it maximised: once on screen, the rule holds and the window
// offers no maximise.
void TestMainWindow::launcherMaximiseNotCarriedOut()
{
    // A window not yet shown, as at start-up.
    viewer_.reset();
    form_ = std::make_unique<TForm1>();
    form_->AllowLauncherMaximize();
    ShowMainWindow(*form_, TShowCommand::Normal);
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTRY_VERIFY(!(form_->windowHandle()->flags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    form_->setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(form_->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
}

void TestMainWindow::sizeStateRule_data()
{
    // Each row: whether the launcher asked for a maximised start, the size
    // states the window is seen in one after the other (with Shown once the
    // window is on screen), and what the rule takes away each time.
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QList<unsigned>>("seen");
    QTest::addColumn<QList<unsigned>>("refused");
    constexpr unsigned V = x11::MaximisedVertically, H = x11::MaximisedHorizontally, F = x11::FullScreen;
    constexpr unsigned Shown = 1u << 8;
    QTest::newRow("normal") << false << QList<unsigned>{0, Shown} << QList<unsigned>{0, 0};
    QTest::newRow("every maximise, every time, shown or not")
        << false << QList<unsigned>{V, H, V | H, V | Shown, H | Shown, V | H | Shown}
        << QList<unsigned>{V, H, V | H, V, H, V | H};
    QTest::newRow("full screen, also maximised") << false << QList<unsigned>{F | Shown, F | V | H | Shown}
                                                 << QList<unsigned>{F, F | V | H};
    QTest::newRow("launcher: maximised until restored")
        << true << QList<unsigned>{V | H, V | H | Shown, V | H | Shown, Shown, V | H | Shown, H | Shown}
        << QList<unsigned>{0, 0, 0, 0, V | H, H};
    QTest::newRow("launcher: the window manager sets it up first")
        << true << QList<unsigned>{V | H, 0, V, V | H, V | H | Shown, Shown, V | H | Shown}
        << QList<unsigned>{0, 0, 0, 0, 0, 0, V | H};
    QTest::newRow("launcher: half restored ends it") << true
                                                     << QList<unsigned>{V | H | Shown, V | Shown, V | H | Shown}
                                                     << QList<unsigned>{0, V, V | H};
    QTest::newRow("launcher: never full screen") << true << QList<unsigned>{V | H | F | Shown, V | H | Shown}
                                                 << QList<unsigned>{F, 0};
    QTest::newRow("launcher: a window manager that shows it normal")
        << true << QList<unsigned>{V | H, 0, Shown, V | H | Shown} << QList<unsigned>{0, 0, 0, V | H};
    QTest::newRow("launcher: shown maximised in one direction only")
        << true << QList<unsigned>{V | Shown, V | H | Shown} << QList<unsigned>{V, V | H};
}

void TestMainWindow::sizeStateRule()
{
    QFETCH(bool, launcher);
    QFETCH(QList<unsigned>, seen);
    QFETCH(QList<unsigned>, refused);
    constexpr unsigned Shown = 1u << 8;
    TSizeStateRule rule;
    if (launcher)
        rule.AllowLauncherMaximize();
    QList<unsigned> taken;
    for (unsigned states : seen)
        taken.push_back(rule.Refused(states & ~Shown, states & Shown));
    QCOMPARE(taken, refused);
}

// ---------------------------------------------------------------- the look of the list and the page control

namespace {
int PageRectTop()
{
    return 24;
}
}  // namespace

// Every page fills the display area below the tabs: 482x335 at 4,24.
void TestMainWindow::pageDisplayArea()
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
void TestMainWindow::listLook()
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

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
