// The classic look of page elements: the UI font and its fallback, the
// pointer shapes, the fixed and desktop colours, and a palette change.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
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
#include <algorithm>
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

// The page fixture is opened before each test and closed after it; the program is set up once.
class TestLook : public QObject, private TPageFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetUpProgram(*qApp); }
    void init() { QVERIFY(Open()); }
    void cleanup() { Close(); }

    // Font
    void uiFont();
    void fontFallbackWarns_data();
    void fontFallbackWarns();
    void fontFileTables();
    void fontFileTablesOfBrokenFiles_data();
    void fontFileTablesOfBrokenFiles();

    // Cursors and colours
    void cursors_data();
    void cursors();
    void fixedColours_data();
    void fixedColours();
    void paletteChangeShows();
    void paintingChangesNoPalette();
};

void TestLook::uiFont()
{
    const QFont font = UiFont();
    // The UI font is an 11-pixel, unsmoothed, fully hinted font with 13-pixel lines whatever
    // family is installed, so these checks come before the Tahoma skip.
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    QCOMPARE(font.hintingPreference(), QFont::PreferFullHinting);
    QCOMPARE(LineMetricsOf(font).Height, 13);
    if (!LoadUiFontFamily().contains(QLatin1String("Tahoma")))
        QSKIP("no Tahoma here (install fonts-wine)");
    QCOMPARE(QFontInfo(font).family(), LoadUiFontFamily());
    // The classic baseline: 11 pixels below the line's top.
    QCOMPARE(LineMetricsOf(font), (TLineMetrics{13, 11}));
    // Line heights at larger pixel sizes: 14 gives 19 and 17 gives 22.
    QCOMPARE(LineMetricsOf(UiFont(14)).Height, 19);
    QCOMPARE(LineMetricsOf(UiFont(17)).Height, 22);
}

void TestLook::fontFallbackWarns_data()
{
    // The font file the look-up is given, and what the warning says of it.
    QTest::addColumn<QString>("file");
    // The expected text of the warning; in the EMPTY row the path is filled in by the test.
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/tahoma.ttf")
                             << QStringLiteral("font was not found (install the Debian package fonts-wine)");
    // A Tahoma file cut short (its first 600 bytes), and an empty one.
    QTest::newRow("truncated") << QStringLiteral(ZELVANOR_TEST_DATA "/tahoma-truncated.ttf")
                               << QStringLiteral("font file " ZELVANOR_TEST_DATA "/tahoma-truncated.ttf cannot be read");
    QTest::newRow("empty") << QStringLiteral("EMPTY") << QStringLiteral("font file EMPTY cannot be read");
}

// Without the font, one line in the program's logging category says so.
void TestLook::fontFallbackWarns()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The EMPTY row becomes a zero-length file in the temporary directory, and the expected text
    // takes that file's path.
    if (file == QLatin1String("EMPTY")) {
        file = dir.filePath(QStringLiteral("tahoma.ttf"));
        says.replace(QLatin1String("EMPTY"), file);
        QFile empty(file);
        // Opening for writing creates the file, and it stays empty.
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    QVERIFY(file.startsWith(u'/'));
    // Qt's test message handler sees the warning (and checks that it comes
    // once); this one, put before it, notes the category it comes in.
    static QList<std::pair<QByteArray, QString>> seen;
    // Static because a lambda without captures is needed to convert to the QtMessageHandler
    // function pointer; the handler reaches seen and next through these statics.
    static QtMessageHandler next = nullptr;
    seen.clear();
    // Records each message's category, then passes the message on to the previous handler, which
    // is QTest's own, so that ignoreMessage still sees the warning.
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        seen.append({QByteArray(context.category), message});
        next(type, context, message);
    });
    // Anchored at the start, so only the fallback warning for this family matches; ignoreMessage
    // takes one such warning and failOnWarning fails on any second one.
    const QRegularExpression warning(QStringLiteral("^the No Such Family Anywhere "));
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::failOnWarning(warning);
    const QString family = FindUiFontFamily(QStringLiteral("No Such Family Anywhere"), {file});
    // Restored right after the look-up, so later output does not reach a handler that belongs to
    // this test.
    qInstallMessageHandler(next);
    // With neither the family nor a usable file, the system's general font family is used.
    QCOMPARE(family, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].first, QByteArray("zelvanor"));
    const QString text = seen[0].second;
    QVERIFY(text.contains(QLatin1String("No Such Family Anywhere")));
    QVERIFY2(text.contains(says), qPrintable(text));
    // "not found" appears only in the missing row; the truncated and empty files exist but cannot
    // be read.
    QCOMPARE(text.contains(QLatin1String("not found")), !QFile::exists(file));
    // The whole warning must be one line.
    QVERIFY(!text.contains(u'\n'));
}

// The tables read straight from Wine's Tahoma are the bytes the font
// engine gives for that file and for the program's font.
void TestLook::fontFileTables()
{
    QString file;
    // When both Wine paths exist, the later one is used.
    for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/lib/wine/fonts/tahoma.ttf"})
        if (QFile::exists(QString::fromLatin1(path)))
            file = QString::fromLatin1(path);
    if (file.isEmpty())
        QSKIP("no Wine Tahoma here (install fonts-wine)");
    const QRawFont raw(file, 11);
    QVERIFY(raw.isValid());
    for (const char* tag : {"VDMX", "OS/2", "head", "hhea", "cmap"}) {
        char name[5] = {};
        std::copy_n(tag, 4, name);
        const QByteArray table = FontFileTable(file, name);
        // A table may be empty only when Qt's own reader also finds none for that tag.
        QVERIFY2(!table.isEmpty() || raw.fontTable(tag).isEmpty(), tag);
        QVERIFY2(table == raw.fontTable(tag), tag);
    }
    QVERIFY(FontFileTable(file, "NONE").isEmpty());
    // The font the program draws with, as Qt loads it, has the same tables.
    if (LoadUiFontFamily() != QFontDatabase::applicationFontFamilies(0).value(0))
        QSKIP("Tahoma is a system font here, not registered from Wine's file");
    // The font loaded at 17 pixels must carry the same VDMX and OS/2 bytes as the file itself.
    const QRawFont loaded = QRawFont::fromFont(UiFont(17));
    QCOMPARE(FontFileTable(file, "VDMX"), loaded.fontTable("VDMX"));
    QCOMPARE(FontFileTable(file, "OS/2"), loaded.fontTable("OS/2"));
}

void TestLook::fontFileTablesOfBrokenFiles_data()
{
    // The bytes of a file that is no whole font: nothing read, no crash.
    QTest::addColumn<QByteArray>("bytes");
    // Version 0x00010000, as in a TrueType file.
    const QByteArray version("\0\1\0\0", 4);
    // A directory of one "head" record: offset 28, length 54.
    QByteArray head = QByteArray("head") + QByteArray(4, 0) + QByteArray("\0\0\0\x1c\0\0\0\x36", 8);
    // Header: version, a table count of 1, and six zero bytes, making 12; the 16-byte record then
    // ends at 28, where the 54-byte head table is said to start.
    const QByteArray oneTable = version + QByteArray("\0\1", 2) + QByteArray(6, 0) + head;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << version + QByteArray("\0\1", 2);
    // 20 of the 28 bytes: the single record is cut off.
    QTest::newRow("directory cut short") << oneTable.left(20);
    // 28 + 53 = 81 bytes, one short of the 82 that the head table needs.
    QTest::newRow("table past the end") << oneTable + QByteArray(53, 'x');
    QTest::newRow("collection") << QByteArray("ttcf") + oneTable.mid(4) + QByteArray(54, 'x');
    // An offset of 0xFFFFFFF0 plus a length of 54 passes 2^32, so an unchecked 32-bit sum would
    // wrap.
    QTest::newRow("offset past 4 GiB") << version + QByteArray("\0\1", 2) + QByteArray(6, 0) + QByteArray("head") +
                                              QByteArray(4, 0) + QByteArray("\xff\xff\xff\xf0\0\0\0\x36", 8);
    // The count claims 65535 records of 16 bytes each, but only one is present.
    QTest::newRow("many tables, none there") << version + QByteArray("\xff\xff", 2) + QByteArray(6, 0) + head;
}

void TestLook::fontFileTablesOfBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("font.ttf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QVERIFY(FontFileTable(file, "head").isEmpty());
    // A path with no file behind it also gives an empty table.
    QVERIFY(FontFileTable(dir.filePath(QStringLiteral("missing.ttf")), "head").isEmpty());
}

void TestLook::cursors_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("shape");
    // Shapes are stored as int, because QTest columns need a registered type and the test compares
    // them as ints.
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

void TestLook::cursors()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    QFETCH(int, shape);
    ShowPage(page);
    QPoint pos;
    // Elements drawn on a surface are hit at their caption; the About page and the group box at a
    // point inside them away from their children; any other widget 8 pixels in from its corner.
    if (TSurface* surface = form_->SurfaceOf(element.toStdString()))
        pos = CaptionPoint(qPrintable(element));
    else if (element == QLatin1String("TabSheet100"))
        pos = InWindow(form_->Page(kAbout), QPoint(450, 300));
    else if (element == QLatin1String("GroupBox3"))
        pos = InWindow(Element("GroupBox3"), QPoint(240, 80));
    else
        pos = InWindow(form_->findChild<QWidget*>(element), QPoint(8, 8));
    // Two moves, so the pointer arrives at pos from a neighbouring point rather than appearing
    // there.
    QTest::mouseMove(form_->windowHandle(), pos - QPoint(1, 1));
    QTest::mouseMove(form_->windowHandle(), pos);
    QCOMPARE(int(CursorAt(form_.get(), pos)), shape);
}

void TestLook::fixedColours_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QColor>("colour");
    // Fixed colours are plain RGB values; the cl-system rows resolve the desktop colour at the
    // time the rows are built.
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
void TestLook::fixedColours()
{
    QFETCH(int, page);
    QFETCH(QString, element);
    QFETCH(QColor, colour);
    ShowPage(page);
    QImage image;
    // An element drawn on a surface is grabbed from that surface and cut to the element's
    // rectangle; any other element is grabbed as a whole widget.
    if (TSurface* surface = Measured(form_->SurfaceOf(element.toStdString()))) {
        const QRect box = surface->Item(element.toStdString())->Rect;
        image = Grab(surface).copy(box);
    } else {
        image = Grab(Element(qPrintable(element)));
    }
    const int ink = CountColour(image, image.rect(), colour);
    QVERIFY(ink > 1);
    // Every pixel must be either ink or button face; a third colour would mean smoothing or
    // greying.
    QCOMPARE(ink + CountColour(image, image.rect(), Face()), image.width() * image.height());
}

// System colours are looked up when drawn: a new desktop palette shows at
// once on pages, captions, text blocks and the group box.
void TestLook::paletteChangeShows()
{
    const QPalette classic = QApplication::palette();
    // Restores the classic palette when the test leaves scope, including when a failing QCOMPARE
    // returns early.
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
    // clBtnFace follows the new Button colour at once.
    QCOMPARE(InkOf(TColour::clBtnFace).Resolve(), face);

    ShowPage(kAbout);
    QImage about = Grab(form_->Page(kAbout));
    // At (450, 300) the About page shows bare background, so it takes the new face colour.
    QCOMPARE(Pixel(about, 450, 300), face);
    const QRect label52 = Measured(form_->SurfaceOf("Label52"))->Item("Label52")->Rect;
    QVERIFY(CountColour(about, label52, text) > 20);
    QCOMPARE(CountColour(about, label52, text) + CountColour(about, label52, face), label52.width() * label52.height());
    const QImage box = Grab(Element("GroupBox3"));
    // The group box frame at row 40: a dark line at x = 0 with a light line just inside it.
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
    // Memo3 is drawn once in the classic window-text colour, so the palette change below is seen
    // by a view that has already painted.
    QVERIFY(CountColour(Grab(Element("Memo3")), QRect(0, 0, 225, 58), InkOf(TColour::clWindowText).Resolve()) > 20);
    ChangeDesktopPalette(changed);
    const QImage view = Grab(Element("Memo3"));
    QCOMPARE(Pixel(view, 220, 56), face);
    QVERIFY(CountColour(view, view.rect(), text) > 20);
    // After the change, the view holds only the new text and face colours.
    QCOMPARE(CountColour(view, view.rect(), text) + CountColour(view, view.rect(), face), view.width() * view.height());
}

// Drawing a text block changes nothing about it: a palette that changed
// without telling the widgets (as Qt does before its event loop runs) is
// not picked up by painting, which would post another change and repaint
// from inside the paint.
void TestLook::paintingChangesNoPalette()
{
    const QPalette classic = QApplication::palette();
    struct TRestore {
        QPalette palette;
        ~TRestore() { QApplication::setPalette(palette); }
    } restore{classic};
    ShowPage(kTk65600b);
    TTextBlock* memo = Block("Memo43");
    // Painted once before the watch is installed, so only what this test's painting does is
    // counted.
    Grab(memo);
    // Counts PaletteChange events that reach the block; returning false lets them through
    // unchanged.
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
    // The block's palette before painting; painting must leave it equal.
    const QPalette before = memo->palette();
    // repaint paints at once, without waiting for the event loop, so any palette change that
    // painting made would be counted before the check.
    memo->repaint();
    Grab(memo);
    QCOMPARE(watch.changes, 0);
    QCOMPARE(memo->palette(), before);
}

// QTEST_MAIN creates a QApplication, which the widgets, the clipboard and the palette calls need.
QTEST_MAIN(TestLook)
#include "tst_look.moc"
