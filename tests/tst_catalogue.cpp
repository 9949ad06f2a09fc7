// The built-in catalogue against an independent listing of every page and
// element (tests/data/catalogue.tsv), plus the look-ups.
#include <QFile>
#include <QUrl>
#include <QTest>
#include <map>
#include <set>

#include "app/catalogue/addresses.h"
#include "app/catalogue/catalogue.h"
#include "app/pagebuilder.h"
#include "pages.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

// Converts the element's lines to a QStringList through TLines' count/at interface. Text blocks
// can then be compared with the listing as whole lists, empty lines included.
QStringList LinesOf(const TPageElement& e)
{
    QStringList lines;
    for (std::size_t i = 0; i < e.Lines.count(); ++i)
        lines << ToQString(e.Lines.at(i));
    return lines;
}

// Gives the name the listing uses in its kind column. Any value outside the five cases falls
// through to "?", which matches no listed kind.
const char* KindName(TElementKind kind)
{
    switch (kind) {
    case TElementKind::Caption: return "Caption";
    case TElementKind::TextBlock: return "TextBlock";
    case TElementKind::Picture: return "Picture";
    case TElementKind::Button: return "Button";
    case TElementKind::GroupBox: return "GroupBox";
    }
    return "?";
}

// Reads the listing from the folder fixed at build time by ZELVANOR_TEST_DATA. If the file cannot
// be opened, qFatal stops the run. An empty row list would otherwise let every data-driven case
// pass without checking anything.
QList<QStringList> ReadListing()
{
    QFile file(QStringLiteral(ZELVANOR_TEST_DATA "/catalogue.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the catalogue listing");
    QList<QStringList> rows;
    // Splitting on '\n' leaves an empty piece after a trailing newline. That piece, blank lines
    // and '#' lines are skipped, so every kept row is a tab-split record: either a "page" row or
    // an element row belonging to the last page above it.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        rows << QString::fromUtf8(line).split(u'\t');
    }
    return rows;
}

// Every element of a page in creation order, group box children right after
// their box, with the name of the surface they sit on.
void Flatten(std::span<const TPageElement> elements, const QString& parent,
             QList<std::pair<const TPageElement*, QString>>& out)
{
    // Recursion is depth-first and pre-order. For example, box B holding C and D, followed by E,
    // yields B, C, D, E, with parents page, B, B, page. The index into this list is the per-page
    // order number that elements_data counts.
    for (const TPageElement& e : elements) {
        out.append({&e, parent});
        Flatten(e.Children, ToQString(e.Name), out);
    }
}

}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages_data();
    void pages();
    void elements_data();
    void elements();
    void everyListedElementIsBuiltIn();
    void elementNamesAreUnique();
    void lookUpByPosition_data();
    void lookUpByPosition();
    void viewerImage();
    void lookAlikeLetters_data();
    void lookAlikeLetters();
    void linesKeepEmptyLastLine_data();
    void linesKeepEmptyLastLine();
    void handlersAndHints();
    void webAddresses();
};

// Page rows carry name, position, list text, tab caption and enabled flag in columns 1 to 5. Only
// the literal "true" counts as enabled.
void TestCatalogue::pages_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QString>("tabCaption");
    QTest::addColumn<bool>("enabled");
    for (const QStringList& row : ReadListing())
        if (row[0] == u"page")
            QTest::newRow(qPrintable(row[1])) << row[2].toInt() << row[1] << row[3] << row[4] << (row[5] == u"true");
}

void TestCatalogue::pages()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    // The page count is checked in every row, so extra or missing pages fail even when each listed
    // page matches.
    QCOMPARE(int(Catalogue().size()), kPageCount);
    // PageAt and PagePosition are checked as inverses: the page found at the listed position must
    // report that same position back.
    const TCataloguePage* page = PageAt(position);
    QVERIFY(page);
    QCOMPARE(ToQString(page->Name), name);
    QFETCH(QString, listText);
    QCOMPARE(ToQString(page->ListText), listText);
    QFETCH(QString, tabCaption);
    QCOMPARE(ToQString(page->TabCaption), tabCaption);
    QFETCH(bool, enabled);
    QCOMPARE(page->Enabled, enabled);
    QCOMPARE(PagePosition(page), position);
}

// Each element row takes its page from the nearest "page" row above it. Its order counter restarts
// at 0 for each page, so it lines up with the index Flatten produces.
void TestCatalogue::elements_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("listed");
    QString page;
    int order = 0;
    for (const QStringList& row : ReadListing()) {
        if (row[0] == u"page") {
            page = row[1];
            order = 0;
            continue;
        }
        // row.mid(1) drops the leading column. listed[0] is then the name, 1 the surface, 2 the
        // kind, 3 to 6 the rectangle, 7 the colour, 8 the underline flag and 9 the optional text.
        QTest::newRow(qPrintable(page + u'/' + row[1])) << page << order++ << row.mid(1);
    }
}

void TestCatalogue::elements()
{
    QFETCH(QString, page);
    QFETCH(int, order);
    QFETCH(QStringList, listed);
    const TCataloguePage* record = PageByName(page.toStdString());
    QVERIFY(record);
    QList<std::pair<const TPageElement*, QString>> flat;
    // The page name is the root parent, so top-level elements compare against the page name in the
    // surface column.
    Flatten(record->Elements, page, flat);
    // Guards the index, so a listing with more rows than built elements fails here instead of
    // reading past the list.
    QVERIFY(order < flat.size());
    const auto [e, parent] = flat[order];

    QCOMPARE(ToQString(e->Name), listed[0]);
    QCOMPARE(parent, listed[1]);
    QCOMPARE(QString::fromLatin1(KindName(e->Kind)), listed[2]);
    QCOMPARE(QRect(e->Left, e->Top, e->Width, e->Height),
             QRect(listed[3].toInt(), listed[4].toInt(), listed[5].toInt(), listed[6].toInt()));
    QCOMPARE(ToQString(ColourName(e->FontColor)), listed[7]);
    QCOMPARE(e->Underline, listed[8] == u"underline");
    // value(9) gives an empty string when the row has no text column, so such elements compare
    // against "".
    const QString text = listed.value(9);
    switch (e->Kind) {
    // The listing writes a text block's lines joined by " / ", so "a / b" stands for the two lines
    // "a" and "b".
    case TElementKind::TextBlock: QCOMPARE(LinesOf(*e), text.split(QStringLiteral(" / "))); break;
    // Picture data is not in the listing, so only its presence is checked.
    case TElementKind::Picture: QVERIFY(!e->Picture.empty()); break;
    default:
        if (text == u"*")  // wording of our own choosing: one line, bearing the year
            QVERIFY(ToQString(e->Caption).contains(QStringLiteral("2008")));
        else
            QCOMPARE(ToQString(e->Caption), text);
    }
}

// elements() only proves that listed rows exist. This case also requires each built page to have
// exactly as many flattened elements as it has listed rows, so unlisted extras fail. A page
// missing from the listing reads 0 through operator[].
void TestCatalogue::everyListedElementIsBuiltIn()
{
    std::map<QString, int> listedPerPage;
    QString page;
    for (const QStringList& row : ReadListing()) {
        if (row[0] == u"page")
            page = row[1];
        else
            ++listedPerPage[page];
    }
    for (const TCataloguePage& record : Catalogue()) {
        QList<std::pair<const TPageElement*, QString>> flat;
        Flatten(record.Elements, ToQString(record.Name), flat);
        QCOMPARE(flat.size(), listedPerPage[ToQString(record.Name)]);
    }
}

void TestCatalogue::elementNamesAreUnique()
{
    // One set holds page names and element names from all pages. A name repeated anywhere fails,
    // whether across pages or between a page and an element.
    std::set<std::string_view> names;
    for (const TCataloguePage& record : Catalogue()) {
        QVERIFY(names.insert(record.Name).second);
        QList<std::pair<const TPageElement*, QString>> flat;
        Flatten(record.Elements, {}, flat);
        for (const auto& [e, parent] : flat) {
            QVERIFY2(names.insert(e->Name).second, e->Name.data());
            // Pointers are compared, so ElementByName must return the very element found here, not
            // an equal one.
            QCOMPARE(ElementByName(e->Name), e);
        }
    }
}

// Rows mix valid positions with -1, 11 (just past the About page at 10) and both ends of int.
// PageAt must return null for every out-of-range value.
void TestCatalogue::lookUpByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << "TabSheet1";
    QTest::newRow("TK65600B") << 8 << "TabSheet9";
    QTest::newRow("EMIF07") << 9 << "TabSheet10";
    QTest::newRow("About") << 10 << "TabSheet100";
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("11") << 11 << "";
    QTest::newRow("second") << 1 << "TabSheet2";
    QTest::newRow("int min") << std::numeric_limits<int>::min() << "";
    QTest::newRow("int max") << std::numeric_limits<int>::max() << "";
}

void TestCatalogue::lookUpByPosition()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    const TCataloguePage* page = PageAt(position);
    // A null page maps to an empty QString, so found and not-found rows share one comparison.
    QCOMPARE(page ? ToQString(page->Name) : QString(), name);
}

void TestCatalogue::viewerImage()
{
    // Checked by name and by a 641x361 rectangle at the origin.
    QCOMPARE(ViewerImage().Name, std::string_view("Image1"));
    QCOMPARE(QRect(ViewerImage().Left, ViewerImage().Top, ViewerImage().Width, ViewerImage().Height),
             QRect(0, 0, 641, 361));
}

void TestCatalogue::lookAlikeLetters_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("fragment");
    // Cyrillic es in "3110с"; Latin c's in "3109c/3110c"; Latin x between
    // dimensions; Cyrillic kha in "3х3".
    QTest::newRow("Memo49 Cyrillic es") << "Memo49" << QStringLiteral("3110\u0441,");
    QTest::newRow("Memo18 Latin c") << "Memo18" << QStringLiteral("3109c/3110c");
    QTest::newRow("Memo1 Latin x") << "Memo1" << QStringLiteral("1.57x1.57");
    QTest::newRow("Memo42 Cyrillic kha") << "Memo42" << QStringLiteral("(3\u04453,");
    QTest::newRow("Memo42 Latin x") << "Memo42" << QStringLiteral("1.50x1.50");
    QTest::newRow("Memo8 quotes") << "Memo8" << QStringLiteral("\"Siemens\" C62.");
    QTest::newRow("Label54 two spaces") << "Label54" << QStringLiteral("Webmoney  через");
}

void TestCatalogue::lookAlikeLetters()
{
    QFETCH(QString, element);
    QFETCH(QString, fragment);
    const TPageElement* e = ElementByName(element.toStdString());
    QVERIFY(e);
    // Text blocks are joined with '\n' so their lines read as one text. Other kinds use their
    // caption.
    const QString text = e->Kind == TElementKind::TextBlock ? LinesOf(*e).join(u'\n') : ToQString(e->Caption);
    // The whole text is printed on failure, so a wrong look-alike letter can be seen in context.
    QVERIFY2(text.contains(fragment), qPrintable(text));
}

// Rows cover four cases. A trailing '\n' adds an empty last line. An empty middle line is kept,
// and trailing spaces stay on their line. An empty string yields no lines at all, not one empty
// line.
void TestCatalogue::linesKeepEmptyLastLine_data()
{
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one") << "a" << QStringList{"a"};
    QTest::newRow("two") << "a \nb" << QStringList{"a ", "b"};
    QTest::newRow("empty last") << "a\nb\n" << QStringList{"a", "b", ""};
    QTest::newRow("empty middle") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("none") << "" << QStringList{};
}

void TestCatalogue::linesKeepEmptyLastLine()
{
    QFETCH(QString, joined);
    QFETCH(QStringList, lines);
    const QByteArray bytes = joined.toUtf8();
    // bytes is declared first, so the view handed to TLines stays valid while l is read.
    const TLines l{std::string_view(bytes.constData(), std::size_t(bytes.size()))};
    QStringList got;
    for (std::size_t i = 0; i < l.count(); ++i)
        got << ToQString(l.at(i));
    QCOMPARE(got, lines);
}

void TestCatalogue::handlersAndHints()
{
    // Maps keyed by element name compare the whole set at once. A handler or hint on an unexpected
    // element fails as surely as a missing one.
    std::map<QString, QString> handlers, hints;
    for (const TCataloguePage& record : Catalogue()) {
        QList<std::pair<const TPageElement*, QString>> flat;
        Flatten(record.Elements, {}, flat);
        for (const auto& [e, parent] : flat) {
            if (e->OnClick != THandler::None)
                handlers[ToQString(e->Name)] = ToQString(HandlerName(e->OnClick));
            if (!e->Hint.empty())
                hints[ToQString(e->Name)] = ToQString(e->Hint);
            // The three links: the pointing hand over them, and a click opens an address.
            const bool link = e->Name == "Label56" || e->Name == "Label59" || e->Name == "Label_sms2wmr";
            // Both properties are checked in both directions: a link without the hand cursor or
            // address fails, and so does any other element with either.
            QCOMPARE(e->Cursor == TCursorKind::HandPoint, link);
            QCOMPARE(OpensAddress(e->OnClick), link);
            // Only Image8 may stretch, and it must keep its proportions too.
            QCOMPARE(e->Stretch, e->Name == "Image8");
            QCOMPARE(e->Proportional, e->Name == "Image8");
        }
    }
    // Label_wmr and Label_wmz have handlers, but the checks above require that they open no
    // address.
    const std::map<QString, QString> expectedHandlers{
        {"Button1", "Button1Click"},       {"Label56", "Label56Click"},
        {"Label59", "Label59Click"},       {"Label_sms2wmr", "Label_sms2wmrClick"},
        {"Label_wmr", "Label_wmrClick"},   {"Label_wmz", "Label_wmzClick"},
    };
    QCOMPARE(handlers, expectedHandlers);
    const std::map<QString, QString> expectedHints{
        {"Label_wmr", "click to copy"},
        {"Label_wmz", "click to copy"},
        {"Label_sms2wmr", "Пополнение wmr через смс"},
    };
    QCOMPARE(hints, expectedHints);
}

void TestCatalogue::webAddresses()
{
    // Each address must parse under StrictMode, use http, sit under a ".example" host and have the
    // given path. The query part before the first '=' is the parameter name, so "u=5" gives "u"
    // and an empty query gives "".
    const auto check = [](std::string_view address, const char* path, const char* query) {
        const QUrl url(ToQString(address), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        QVERIFY2(url.host().endsWith(QStringLiteral(".example")), qPrintable(url.host()));
        QCOMPARE(url.path(), QString::fromLatin1(path));
        QCOMPARE(url.query().section(u'=', 0, 0), QString::fromLatin1(query));
    };
    check(addresses::MemberProfile(), "/forum/member.php", "u");
    check(addresses::FaqThread(), "/forum/showthread.php", "t");
    check(addresses::SmsTopUp(), "/index/0-10", "");
}

// No application object is created, so these cases only read catalogue data.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
