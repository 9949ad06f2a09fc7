// The find over the real catalogue: what it reads of the pages, what
// `zelvanor --find` answers, and the find in the main window (Ctrl+F from
// anywhere, matches as typed, a choice shown through the list with the
// matched words marked, Escape, what assistive technology hears, scaled).
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "app/commandline.h"
#include "app/findcatalogue.h"
#include "app/findwindow.h"
#include "app/main.h"
#include "app/startup.h"
#include "base/scaling.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/findpanel.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/textlayout.h"
#include "fakes.h"

using namespace zelvanor;
using zelvanor::testing::OpenWindows;
using zelvanor::testing::TFakeClipboard;
using zelvanor::testing::TFakeOpener;

using TArguments = std::vector<std::string>;
// Registers the argument vector with Qt's meta-type system, which QTest::addColumn<TArguments>
// needs before commandLine_data can hold it in a row.
Q_DECLARE_METATYPE(TArguments)

namespace {

// Row indices in ListBox1, which double as page indices in PageControl1: the tests compare
// SelectedIndex and ActiveIndex with the same constant. kAbout, at 10, is the page after the ten
// chip pages, and nothingFound shows the window starts on it.
constexpr int kEmif03 = 0;
constexpr int kTk65600b = 8;
constexpr int kEmif07 = 9;
constexpr int kAbout = 10;

// Names of Notification objects as they are shown, gathered by RecordNotice. init clears it before
// each test, and tests clear it again before checking a single step.
QStringList notices;
// The objects told of as holding the focus, with the child that does.
std::vector<std::pair<QObject*, int>> focusNotices;

// Installed once through SetAccessibleNoticeWatch and called for every accessibility event. Focus
// events go to focusNotices as (object, child). Notification objects being shown go to notices by
// name. focusNotices is never cleared in init, so a test that reads it clears it first.
void RecordNotice(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        focusNotices.emplace_back(event->object(), event->child());
    // The event may carry no interface, so the null check comes before role() is called.
    QAccessibleInterface* iface = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        notices << iface->text(QAccessible::Name);
}

// How many pixels of a widget show the desktop's selection colour.
int HighlightPixels(QWidget* widget)
{
    // grab() renders the widget offscreen. Converting to RGB32 lets pixel() be compared with an
    // opaque colour. Only exact matches count, so blended edge pixels are left out and thresholds
    // such as "> 20" stay low.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = ColourOf(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == highlight;
    return count;
}

// Builds a QString from a UTF-8 literal explicitly. Expected texts holding Cyrillic go through it,
// while ASCII-only ones are passed as plain literals.
QString Out(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// Qt Test runs initTestCase once, then runs each private slot in declaration order between init
// and cleanup. As a result, every test starts with freshly built, active windows and an empty
// notice list.
class TestFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readsEveryChipPageButAbout();
    void commandLine_data();
    void commandLine();
    void findCommand_data();
    void findCommand();

    void nothingIsBuiltBeforeCtrlF();
    void ctrlFOpensFromAnywhere_data();
    void ctrlFOpensFromAnywhere();
    void returnChoosesThroughTheListAndMarks();
    void choosingShowsThePageAfterATabClick();
    void clickChoosesAndMarksOnAPageWithoutInput();
    void keysMoveThroughTheMatchesAndAreTold();
    void matchesNameTheirEntryAsTheyTakeTheFocus();
    void markedWordsAreScrolledIntoView();
    void nothingFound();
    void escapeFromElsewhereClosesAndLeavesTheFocus();
    void builtAtTheWindowsScale();

private:
    // Sends Ctrl+F to whatever holds the focus, as a user's key press would. It aborts the whole
    // run if no find was built, because a reference must be returned.
    TFindPanel& OpenFind();
    void Type(const QString& text);
    // Looks up the built find on every call and dereferences it unchecked, so it is valid only
    // after OpenFind.
    QLineEdit* Field() { return BuiltWindowFind(*form_)->Panel().Field(); }

    // Owned for one test: cleanup resets both, viewer_ first. builtAtTheWindowsScale rebuilds only
    // form_.
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    // Fakes handed to OpenWindows in place of the real clipboard and opener.
    TFakeClipboard clipboard_;
    TFakeOpener opener_;
};

void TestFind::initTestCase()
{
    SetUpProgram(*qApp);
    // Set before any window exists, so notices from building the windows are caught too.
    SetAccessibleNoticeWatch(&RecordNotice);
}

void TestFind::init()
{
    notices.clear();
    QVERIFY(OpenWindows(form_, viewer_, clipboard_, opener_));
    // The window must be active before any key click: OpenFind sends Ctrl+F to
    // QApplication::focusWidget(), which is null otherwise.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestFind::cleanup()
{
    viewer_.reset();
    form_.reset();
}

TFindPanel& TestFind::OpenFind()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    TWindowFind* find = BuiltWindowFind(*form_);
    if (!find)
        qFatal("Ctrl+F built no find");
    return find->Panel();
}

// Types a text into the find's field key by key, letters of any alphabet.
void TestFind::Type(const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, Field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The find reads the ten chip pages in list order, each text block as the
// page shows it (so that positions in it are positions in the block), with
// the caption above it.
void TestFind::readsEveryChipPageButAbout()
{
    const std::vector<TFindChip> chips = CatalogueFindChips();
    // One chip for each page but the last, the about page.
    QCOMPARE(int(chips.size()), kPageCount - 1);
    int applies = 0;
    int families = 0;
    for (int i = 0; i < int(chips.size()); ++i) {
        const TFindChip& chip = chips[std::size_t(i)];
        // Chip i carries the list text of page i, so the chips come in list order.
        QCOMPARE(chip.Name, ToQString(PageAt(i)->ListText));
        // Each chip's last text is its own name, which makes the name itself searchable; that
        // entry is not a block and is skipped below.
        QCOMPARE(chip.Texts.back().Text, chip.Name);
        for (const TFindText& text : chip.Texts) {
            if (!text.Block)
                continue;
            TTextElement* block = TextOf(form_->ElementWidget(text.Element.toStdString()));
            QVERIFY2(block, qPrintable(text.Element));
            // The find text plus one trailing newline equals the block's text, so a character
            // offset into the find text is the same offset into the block.
            QCOMPARE(block->Text(), text.Text + u'\n');
            // Counted over the whole catalogue: ten texts have this caption and four have a
            // family.
            applies += text.Caption == u"Применяется: ";
            families += !text.Family.isEmpty();
        }
    }
    QCOMPARE(applies, 10);
    QCOMPARE(families, 4);
}

void TestFind::commandLine_data()
{
    QTest::addColumn<TArguments>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    const int find = int(TCommandAction::Find);
    // After --find, the rest of the command line is joined with single spaces into the find text.
    QTest::newRow("one word") << TArguments{"--find", "6300"} << find << "6300";
    QTest::newRow("the rest of the line") << TArguments{"--find", "не", "видит", "симку"} << find << "не видит симку";
    QTest::newRow("with =") << TArguments{"--find=карта", "памяти"} << find << "карта памяти";
    // A bare --find still selects the Find action with empty text; FindCommand answers an empty
    // text with status 2.
    QTest::newRow("nothing after it") << TArguments{"--find"} << find << "";
    QTest::newRow("empty after =") << TArguments{"--find="} << find << "";
    // Once --find is seen, later words are text even when they look like options.
    QTest::newRow("options after it are text") << TArguments{"--find", "--help"} << find << "--help";
    QTest::newRow("after a show command") << TArguments{"--maximized", "--find", "k700"} << find << "k700";
    // An earlier --help decides the action, and the text stays empty. The near miss below is not
    // taken as --find at all and gives Run.
    QTest::newRow("help first decides") << TArguments{"--help", "--find", "6300"} << int(TCommandAction::Help) << "";
    QTest::newRow("near miss") << TArguments{"--finds", "6300"} << int(TCommandAction::Run) << "";
}

void TestFind::commandLine()
{
    QFETCH(TArguments, arguments);
    QFETCH(int, action);
    QFETCH(QString, text);
    // Built the way main receives it: program name first, a null pointer last. The c_str pointers
    // stay valid because arguments lives until the end of the function.
    std::vector<const char*> argv{"zelvanor"};
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // argc leaves out the terminating null; for {"--find", "6300"}, argv has four entries and argc
    // is 3.
    const TCommandLine line = ParseCommandLine(int(argv.size()) - 1, argv.data());
    QCOMPARE(int(line.Action), action);
    QCOMPARE(QString::fromStdString(line.FindText), text);
}

void TestFind::findCommand_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");

    // Each output line holds the chip name, a tab, then the matching text with its caption, in the
    // same order the window's match list shows.
    const QString chips6300 = Out(
        "EMIF07-LCD02F3\tПрименяется: Nokia 3110с, 6300\n"
        "EMIF03-SIM\tПрименяется: на сегодняшний день, присутствует в каждом телефоне Nokia. Также, замечена\n"
        "EMIF04-MMC02F2\tПрименяется: Nokia с интерфейсом MMC\n"
        "LP3928TLX-1828\tПрименяется: Nokia с интерфейсом MMC.\n"
        "TK65600B-G\tПрименяется: большинство телефонов Nokia DCT-4, WD-2 и BB5 с цветным дисплеем\n");
    QTest::newRow("a model") << QByteArray("6300") << chips6300 << "" << 0;
    // The same five lines as "6300" alone.
    QTest::newRow("brand and model") << QByteArray("Nokia 6300") << chips6300 << "" << 0;
    // Invalid UTF-8 bytes around the model leave the answer unchanged.
    QTest::newRow("invalid UTF-8 around a model") << QByteArray("\xff\xfe" "6300\xc3") << chips6300 << "" << 0;
    QTest::newRow("a symptom") << QByteArray("нет подсветки")
                               << Out("TK65600B-G\tСимптомы неисправности: отсутствие подсветки дисплея и, обычно, "
                                      "клавиатуры\n")
                               << "" << 0;
    QTest::newRow("a title") << QByteArray("white led")
                             << Out("TK65600B-G\tГенератор подсветки = White LED Driver (TK65600B)\n") << "" << 0;
    QTest::newRow("nothing found") << QByteArray("утюг") << ""
                                   << Out("zelvanor: no chip found for 'утюг'\n") << 1;
    // Status 1 means nothing was found, with the message on Err. Pairing 6300 with this word
    // empties the result, where "Nokia 6300" kept all five.
    QTest::newRow("a part that is no phone") << QByteArray("Siemens 6300") << ""
                                             << "zelvanor: no chip found for 'Siemens 6300'\n" << 1;
    // Bytes that are not printable go into the quoted text as lowercase \xNN escapes, one per
    // byte; the Cyrillic letters pass through unchanged.
    QTest::newRow("control characters stay off the terminal")
        << QByteArray("\x1b[31mутюг\x07") << "" << Out("zelvanor: no chip found for '\\x1b[31mутюг\\x07'\n") << 1;
    QTest::newRow("C1 controls and stray bytes")
        << QByteArray("a\xc2\x9b\xe0\x80z") << "" << "zelvanor: no chip found for 'a\\xc2\\x9b\\xe0\\x80z'\n" << 1;
    QTest::newRow("the text's direction is not turned")
        << QByteArray("\xe2\x80\xae" "утюг") << "" << Out("zelvanor: no chip found for '\\xe2\\x80\\xaeутюг'\n")
        << 1;
    // A 10000-byte text is quoted by its first 60 characters followed by "...".
    QTest::newRow("long text: its start only") << QByteArray(10000, 'x') << ""
                                               << "zelvanor: no chip found for '" + QString(60, u'x') + "...'\n" << 1;
    // Status 2 marks a text with no word to look for. An empty text and a text without words get
    // different messages, and tabs in the quote are escaped too.
    QTest::newRow("empty") << QByteArray() << "" << "zelvanor: --find needs a phone model or a word to look for\n"
                           << 2;
    QTest::newRow("blank") << QByteArray(" \t ") << "" << "zelvanor: --find: no word to look for in ' \\x09 '\n" << 2;
    QTest::newRow("punctuation and stray bytes") << QByteArray("/-\xff") << ""
                                                 << "zelvanor: --find: no word to look for in '/-\\xff'\n" << 2;
}

void TestFind::findCommand()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, status);
    // The size is passed explicitly, so the view never relies on a terminator.
    const TFindCommandResult result = FindCommand(std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(QString::fromStdString(result.Out), out);
    QCOMPARE(QString::fromStdString(result.Err), err);
    QCOMPARE(result.Status, status);
}

void TestFind::nothingIsBuiltBeforeCtrlF()
{
    // The find is built lazily: before Ctrl+F there is neither the window's find nor any
    // TFindPanel child.
    QVERIFY(!BuiltWindowFind(*form_));
    QVERIFY(!form_->findChild<TFindPanel*>());
    OpenFind();
    QVERIFY(BuiltWindowFind(*form_));
}

void TestFind::ctrlFOpensFromAnywhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("the list, nothing selected") << "list";
    QTest::newRow("the list, an entry selected") << "list entry";
    QTest::newRow("the tab row") << "tabs";
    QTest::newRow("a text block") << "block";
    QTest::newRow("a page that takes no input") << "page without input";
    QTest::newRow("the find's own field, again") << "field";
}

void TestFind::ctrlFOpensFromAnywhere()
{
    QFETCH(QString, where);
    if (where == u"list entry") {
        form_->ListBox1->setCurrentRow(3);
    } else if (where == u"tabs") {
        form_->PageControl1->TabBar()->setFocus();
    } else if (where == u"block") {
        form_->ListBox1->setCurrentRow(kTk65600b);
        form_->ElementWidget("Memo41")->setFocus();
    } else if (where == u"page without input") {
        form_->ListBox1->setCurrentRow(kEmif03);
        form_->PageControl1->TabBar()->setFocus();
    } else if (where == u"field") {
        OpenFind();
        Type(QStringLiteral("6300"));
        // In the "field" row, the focus leaves the find, so the second Ctrl+F comes from outside
        // it with "6300" already typed.
        form_->PageControl1->TabBar()->setFocus();
    }
    // Remembered so the checks below can show that opening the find moved neither the page nor the
    // list selection.
    const int page = form_->PageControl1->ActiveIndex();
    const int entry = form_->ListBox1->SelectedIndex();
    TFindPanel& panel = OpenFind();
    QVERIFY(panel.isVisible());
    // The panel takes the list's exact place, and the list is hidden.
    QCOMPARE(panel.geometry(), form_->ListBox1->geometry());
    QCOMPARE(QApplication::focusWidget(), panel.Field());
    // The field's whole text is selected, so typing replaces an earlier search such as the "6300"
    // of the "field" row.
    QCOMPARE(panel.Field()->selectedText(), panel.Field()->text());
    QVERIFY(!form_->ListBox1->isVisible());
    // Opening chooses nothing: the list's type-ahead took no key.
    QCOMPARE(form_->PageControl1->ActiveIndex(), page);
    QCOMPARE(form_->ListBox1->SelectedIndex(), entry);
}

// The main path: Ctrl+F, "6300", Return shows the EMIF07-LCD02F3 page as
// a list selection does, with "6300" marked; Escape closes, the page and
// the selection stay, the mark goes, the list has the focus back.
void TestFind::returnChoosesThroughTheListAndMarks()
{
    TFindPanel& panel = OpenFind();
    Type(QStringLiteral("6300"));
    QStringList shown;
    for (int i = 0; i < panel.MatchList()->count(); ++i)
        shown << panel.MatchList()->item(i)->text();
    QCOMPARE(shown, (QStringList{"EMIF07-LCD02F3", "EMIF03-SIM", "EMIF04-MMC02F2", "LP3928TLX-1828", "TK65600B-G"}));
    QCOMPARE(panel.MatchList()->item(1)->data(Qt::AccessibleDescriptionRole).toString(),
             Out("Применяется: на сегодняшний день, присутствует в каждом телефоне Nokia. Также, замечена"));
    // After typing, the first match is the current one.
    QCOMPARE(panel.Current(), 0);

    // Return chooses the current match through the list: row and page both become 9. The focus
    // stays in the field so typing can go on.
    QTest::keyClick(Field(), Qt::Key_Return);
    QCOMPARE(form_->ListBox1->SelectedIndex(), kEmif07);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif07);
    QCOMPARE(QApplication::focusWidget(), Field());
    auto* memo49 = qobject_cast<QTextEdit*>(form_->ElementWidget("Memo49"));
    QVERIFY(memo49);
    // The mark is one extra selection covering "6300", separate from the text cursor.
    QCOMPARE(memo49->extraSelections().size(), 1);
    QCOMPARE(memo49->extraSelections()[0].cursor.selectedText(), QStringLiteral("6300"));
    QVERIFY(HighlightPixels(memo49) > 20);
    // Only marked: the block's own selection and caret are as they were.
    QVERIFY(!memo49->textCursor().hasSelection());

    // Escape from the field hides the panel, brings back the list with the focus and drops the
    // marks. The choice made through it stays.
    QTest::keyClick(Field(), Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
    QVERIFY(form_->ListBox1->isVisible());
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    QCOMPARE(form_->ListBox1->SelectedIndex(), kEmif07);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif07);
    QVERIFY(memo49->extraSelections().isEmpty());
    QCOMPARE(HighlightPixels(memo49), 0);
}

// The entry chosen may be the one the list has selected already, after a
// tab click showed another page: the list reports it all the same, and its
// page is shown.
void TestFind::choosingShowsThePageAfterATabClick()
{
    // The list already has EMIF07 selected, so choosing it again through the find leaves the
    // selection as it is; the page must be shown all the same.
    form_->ListBox1->setCurrentRow(kEmif07);
    form_->PageControl1->TabBar()->setCurrentIndex(kAbout);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
    OpenFind();
    // Typed in lower case and without the comma of "Nokia 3110с, 6300", and EMIF07 is still the
    // first match.
    Type(QStringLiteral("nokia 3110с 6300"));
    // The keypad's Enter chooses just as Return does.
    QTest::keyClick(Field(), Qt::Key_Enter);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif07);
}

// A click on a match chooses it; the words of a block on a page that takes
// no input are marked all the same.
void TestFind::clickChoosesAndMarksOnAPageWithoutInput()
{
    TFindPanel& panel = OpenFind();
    Type(QStringLiteral("6300"));
    QListWidget* list = panel.MatchList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(form_->ListBox1->SelectedIndex(), kEmif03);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif03);
    QWidget* memo3 = form_->ElementWidget("Memo3");
    QVERIFY(HighlightPixels(memo3) > 100);
    // Another choice moves the mark.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // Choosing another match removes the earlier block's mark before marking the new one.
    QCOMPARE(HighlightPixels(memo3), 0);
    QVERIFY(HighlightPixels(form_->ElementWidget("Memo49")) > 20);
}

void TestFind::keysMoveThroughTheMatchesAndAreTold()
{
    TFindPanel& panel = OpenFind();
    QCOMPARE(panel.Field()->accessibleName(), QStringLiteral("Найти"));
    Type(QStringLiteral("6300"));
    // Typing announces the count and the first match as "name: text"; only the last of the four
    // typed keys is checked.
    QCOMPARE(notices.last(), Out("Найдено: 5. EMIF07-LCD02F3: Применяется: Nokia 3110с, 6300"));
    notices.clear();
    QTest::keyClick(Field(), Qt::Key_Down);
    QCOMPARE(panel.Current(), 1);
    QTest::keyClick(Field(), Qt::Key_PageDown);
    // With five matches, PageDown from 1 lands on the last, 4.
    QCOMPARE(panel.Current(), 4);
    QTest::keyClick(Field(), Qt::Key_Down);  // stays at the last
    QCOMPARE(panel.Current(), 4);
    QTest::keyClick(Field(), Qt::Key_Up);
    QCOMPARE(panel.Current(), 3);
    QTest::keyClick(Field(), Qt::Key_PageUp);
    QCOMPARE(panel.Current(), 0);
    // Four notices for five keys: one for each move that changed Current. The Down at the last
    // match told nothing, and notices[1] is the PageDown to match 4.
    QCOMPARE(notices.size(), 4);
    QCOMPARE(notices[1], Out("TK65600B-G: Применяется: большинство телефонов Nokia DCT-4, WD-2 и BB5 с цветным дисплеем"));
    // Current goes to 1, EMIF03-SIM. Choosing it announces the page shown with the matched text.
    QTest::keyClick(Field(), Qt::Key_Down);
    notices.clear();
    QTest::keyClick(Field(), Qt::Key_Return);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kEmif03);
    QCOMPARE(notices, QStringList{Out("Показана страница EMIF03-SIM: Применяется: на сегодняшний день, присутствует "
                                      "в каждом телефоне Nokia. Также, замечена")});
    // A key that changes nothing found tells nothing again.
    notices.clear();
    // A space leaves the matches as they were, so nothing is announced.
    Type(QStringLiteral(" "));
    QVERIFY(notices.isEmpty());
}

// Tab from the field into the matches tells of the match they are on
// holding the focus, as the chip list does: a screen reader names it.
void TestFind::matchesNameTheirEntryAsTheyTakeTheFocus()
{
    TFindPanel& panel = OpenFind();
    Type(QStringLiteral("6300"));
    QTest::keyClick(Field(), Qt::Key_Down);
    focusNotices.clear();
    // Tab moves the focus into the match list. Focus and its notices may arrive through the event
    // loop, hence QTRY.
    QTest::keyClick(Field(), Qt::Key_Tab);
    QTRY_VERIFY(panel.MatchList()->hasFocus());
    // The child told of is the current match, row 1 after one Down.
    const std::pair<QObject*, int> entry{panel.MatchList(), 1};
    QTRY_VERIFY(std::find(focusNotices.begin(), focusNotices.end(), entry) != focusNotices.end());
}

// "мкГн" is the third line of a block that shows two: the block scrolls
// so that it is in view.
void TestFind::markedWordsAreScrolledIntoView()
{
    OpenFind();
    Type(QStringLiteral("мкГн"));
    QTest::keyClick(Field(), Qt::Key_Return);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kTk65600b);
    auto* memo41 = qobject_cast<QTextEdit*>(form_->ElementWidget("Memo41"));
    QVERIFY(memo41);
    // The block scrolls by exactly one line height, which brings its third line into the two it
    // shows.
    QCOMPARE(memo41->verticalScrollBar()->value(), kLineHeight);
    QVERIFY(HighlightPixels(memo41) > 10);
}

void TestFind::nothingFound()
{
    TFindPanel& panel = OpenFind();
    Type(QStringLiteral("утюг"));
    QCOMPARE(panel.MatchList()->count(), 0);
    QCOMPARE(notices.last(), QStringLiteral("Ничего не найдено"));
    // With no match, Return chooses nothing: the about page stays and the list still has no
    // selection, -1.
    QTest::keyClick(Field(), Qt::Key_Return);
    QCOMPARE(form_->PageControl1->ActiveIndex(), kAbout);
    QCOMPARE(form_->ListBox1->SelectedIndex(), -1);
    // A blank field finds nothing and tells nothing.
    notices.clear();
    Field()->clear();
    Type(QStringLiteral("  "));
    QCOMPARE(panel.MatchList()->count(), 0);
    QVERIFY(notices.isEmpty());
    // Nor does a very long one break anything.
    Field()->setText(QString(10000, u'ж'));
    QCOMPARE(panel.MatchList()->count(), 0);
}

// Escape closes the find wherever the focus is in the window; from outside
// the find, the focus stays where it is.
void TestFind::escapeFromElsewhereClosesAndLeavesTheFocus()
{
    TFindPanel& panel = OpenFind();
    QWidget* tabs = form_->PageControl1->TabBar();
    tabs->setFocus();
    // Escape from outside the find closes it, but unlike Escape in the field it leaves the focus
    // where it is.
    QTest::keyClick(tabs, Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
    QCOMPARE(QApplication::focusWidget(), tabs);
    // Closed, Escape is the window's usual key again: the list's
    // type-ahead takes it.
    form_->ListBox1->setFocus();
    QTest::keyClick(form_->ListBox1, Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
}

void TestFind::builtAtTheWindowsScale()
{
    // The scale must differ from identity, or the scaled checks below would match unscaled ones by
    // chance.
    const TScale scale = ScaleFor(144, UiLineHeight);
    QVERIFY(!scale.IsIdentity());
    // Drops both windows, then rebuilds only form_ at the scale, so viewer_ stays empty; the
    // framework's own cleanup afterwards resets empty pointers.
    cleanup();
    form_ = std::make_unique<TForm1>(scale);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    TFindPanel& panel = OpenFind();
    QCOMPARE(panel.geometry(), form_->ListBox1->geometry());
    // The field's unscaled rectangle, passed through the window's scale; the fonts use the scale's
    // window font size.
    QCOMPARE(panel.Field()->geometry(), scale.Rect(0, 16, 97, 21));
    QCOMPARE(panel.Field()->font().pixelSize(), scale.WindowFontPixels);
    QCOMPARE(panel.MatchList()->font().pixelSize(), scale.WindowFontPixels);
    Type(QStringLiteral("6300"));
    // Each match row is one scaled line pitch tall.
    QCOMPARE(panel.MatchList()->visualItemRect(panel.MatchList()->item(0)).height(), scale.LinePitch());
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
