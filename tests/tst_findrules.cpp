// The find's rules without a window: which chips a query finds, in which
// order, and which words and line it shows, over the catalogue as the
// independent listing gives it (tests/data/catalogue.tsv) and over small
// made-up catalogues where one rule needs one.
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "base/find.h"

using namespace zelvanor;

namespace {

// The family statements of the catalogue's texts, by element.
const QList<std::pair<QString, QString>> kFamilies = {
    {"Memo3", "присутствует в каждом телефоне Nokia"},
    {"Memo26", "Nokia с интерфейсом MMC"},
    {"Memo30", "Nokia с интерфейсом MMC"},
    {"Memo44", "большинство телефонов Nokia DCT-4, WD-2 и BB5 с цветным дисплеем"},
};

struct TListedElement {
    QString Name;
    QString Kind;
    QRect Place;
    QString Text;
};

// The ten chip pages of the listing as the find reads them: every caption
// and text block in creation order (a block with the caption just above
// it), then the list text. The About page is no chip.
std::vector<TFindChip> ListedChips(QList<QStringList>* applies = nullptr)
{
    // The path is the ZELVANOR_TEST_DATA prefix joined to the file name as adjacent string
    // literals. Every case depends on this listing, so a listing that cannot be opened ends the
    // whole run through qFatal instead of failing row by row.
    QFile file(QStringLiteral(ZELVANOR_TEST_DATA "/catalogue.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the catalogue listing");
    std::vector<TFindChip> chips;
    std::vector<QList<TListedElement>> elements;
    // The listing is read as lines split on '\n'. Empty lines and lines starting with '#' are
    // skipped.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        // Columns are tab-separated. Columns 0, 1 and 3 to 7 are indexed directly, so every kept
        // row needs at least eight columns. Column 10 is read with value(), so a row without it
        // gives an empty text.
        const QStringList row = QString::fromUtf8(raw).split(u'\t');
        // A page row opens a new chip named by column 3 and pushes an empty element list beside
        // it, so chips[c] and elements[c] always belong together. The first page named About stops
        // the reading, and every row after it is dropped.
        if (row[0] == u"page") {
            if (row[3] == u"About")
                break;
            chips.push_back({row[3], {}});
            elements.emplace_back();
        } else if (!elements.empty()) {
            elements.back().append({row[1], row[3],
                                    QRect(row[4].toInt(), row[5].toInt(), row[6].toInt(), row[7].toInt()),
                                    row.value(10)});
        }
    }
    // The second pass turns each chip's elements into find texts, in listing order. It runs after
    // all rows are read, so a caption can be paired with a block wherever either appears on the
    // page.
    for (std::size_t c = 0; c < chips.size(); ++c) {
        for (const TListedElement& e : elements[c]) {
            if (e.Kind == u"Caption") {
                // A caption is a text with no caption of its own and no family. Its flag is false,
                // where text blocks set it true.
                chips[c].Texts.push_back({e.Name, {}, e.Text, false, {}});
            } else if (e.Kind == u"TextBlock") {
                // In the listing " / " stands for a line break, so "a / b" becomes "a\nb". This is
                // why marked spans and lines can hold '\n'.
                TFindText text{e.Name, {}, e.Text.split(QStringLiteral(" / ")).join(u'\n'), true, {}};
                for (const TListedElement& caption : elements[c]) {
                    // The gap is the block's top minus the caption's bottom. A caption counts if
                    // its bottom is at most 6 pixels below the block's top or at most 13 pixels
                    // above it, and its left edge is within 12 pixels of the block's. Example: a
                    // caption at top 100, height 13, has its bottom at 113; a block at top 120
                    // gives a gap of 7, which is accepted. The loop never breaks, so if several
                    // captions qualify, the last one in the listing wins.
                    const int gap = e.Place.top() - (caption.Place.top() + caption.Place.height());
                    if (caption.Kind == u"Caption" && gap > -7 && gap <= 13 &&
                        qAbs(caption.Place.left() - e.Place.left()) < 13)
                        text.Caption = caption.Text;
                }
                // The family statement is looked up by element name in kFamilies. Blocks not
                // listed there keep an empty family.
                for (const auto& [element, words] : kFamilies)
                    if (element == e.Name)
                        text.Family = words;
                // Only when the caller asks for it, each block whose caption is exactly
                // "Применяется: " (trailing space included) is recorded as a pair of chip name and
                // text. These are the phone lists the word-by-word test walks through.
                if (applies && text.Caption == u"Применяется: ")
                    applies->append({chips[c].Name, text.Text});
                chips[c].Texts.push_back(text);
            }
        }
        // Each chip ends with one more text: its own name, with no element. This lets a query for
        // a list text such as "TK65600B-G" find its chip.
        chips[c].Texts.push_back({{}, {}, chips[c].Name, false, {}});
    }
    return chips;
}

// The index is built once, on the first call, and all rows of all tests share it. A test that
// needs the phone lists builds its own index instead.
const TFindIndex& Listed()
{
    static const TFindIndex index(ListedChips());
    return index;
}

// Names come out in the order Find returns its matches, so the comparisons check the ranking as
// well as the set.
QStringList Names(const TFindIndex& index, const std::vector<TFindMatch>& matches)
{
    QStringList names;
    for (const TFindMatch& m : matches)
        names << index.Chips()[std::size_t(m.Chip)].Name;
    return names;
}

QString Marked(const TFindIndex& index, const TFindMatch& m)
{
    // The mark is the half-open span [Start, End) of the matched text. For example, Start 13 and
    // End 17 give four characters.
    return index.Chips()[std::size_t(m.Chip)].Texts[std::size_t(m.Text)].Text.mid(m.Start, m.End - m.Start);
}

// The chips every Nokia model finds through a family, in list order.
const QStringList kNokiaFamilies = {"EMIF03-SIM", "EMIF04-MMC02F2", "LP3928TLX-1828", "TK65600B-G"};

// Appends each name of then that first does not already hold, keeping first's order. In the "named
// on four pages" row, LP3928TLX-1828 is already in first, so the result has seven names: the four
// pages, then EMIF03-SIM, EMIF04-MMC02F2 and TK65600B-G.
QStringList With(QStringList first, const QStringList& then)
{
    for (const QString& name : then)
        if (!first.contains(name))
            first << name;
    return first;
}

}  // namespace

// Each slot named with _data supplies the rows for the slot of the same name. Most rows run
// against the shared listing index; a few build small catalogues of their own where one rule needs
// one.
class TestFindRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void FindsChipsBestFirst_data();
    void FindsChipsBestFirst();
    void ShowsMatchedWordsAndLine_data();
    void ShowsMatchedWordsAndLine();
    void EveryWordOfEveryPhoneListFindsItsPage();
    void ModelsAreWholeWords_data();
    void ModelsAreWholeWords();
    void AsTypedFindsWordsBegun_data();
    void AsTypedFindsWordsBegun();
    void BadQueriesFindNothingAndDoNotBreak_data();
    void BadQueriesFindNothingAndDoNotBreak();
    void ChipsWithoutTextsOrFamiliesNotFound();
};

void TestFindRules::FindsChipsBestFirst_data()
{
    // The expected chip names are compared exactly, order included: the best match comes first.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("chips");

    // For a Nokia model, the page that names it comes first, then the four family chips that every
    // Nokia model finds.
    const QStringList phone6300 = With({"EMIF07-LCD02F3"}, kNokiaFamilies);
    QTest::newRow("model, then the families") << "6300" << phone6300;
    QTest::newRow("brand given") << "Nokia 6300" << phone6300;
    QTest::newRow("brand in capitals, spaced") << "  NOKIA\t6300 " << phone6300;
    QTest::newRow("brand after the model") << "6300 nokia" << phone6300;
    QTest::newRow("another brand's model") << "Siemens 6300" << QStringList();
    QTest::newRow("Latin c finds both spellings")
        << "3110c" << With({"EMIF10-LCD02F3", "EMIF07-LCD02F3"}, kNokiaFamilies);
    QTest::newRow("Cyrillic с finds both spellings")
        << "3110с" << With({"EMIF10-LCD02F3", "EMIF07-LCD02F3"}, kNokiaFamilies);
    QTest::newRow("digits find the variants") << "3110" << With({"EMIF10-LCD02F3", "EMIF07-LCD02F3"}, kNokiaFamilies);
    QTest::newRow("variant") << "6610i" << With({"EMIF10-1K010F2"}, kNokiaFamilies);
    QTest::newRow("model with variants") << "6610" << With({"EMIF10-1K010F2"}, kNokiaFamilies);
    QTest::newRow("named on four pages")
        << "6260" << With({"EMIF10-COM01F2", "EMIF02-MIC02F2", "LP3928TLX-1828", "IHF Amp"}, kNokiaFamilies);
    // A Nokia model that no page names still finds the family chips, and only those.
    QTest::newRow("a model the catalogue does not name: every Nokia's") << "1100" << kNokiaFamilies;
    QTest::newRow("digits in a Russian word: no model, no family") << "31утюг" << QStringList();
    QTest::newRow("SonyEricsson, in a list") << "k700" << QStringList{"EMIF10-COM01F2"};
    QTest::newRow("SonyEricsson, Cyrillic К") << "К700" << QStringList{"EMIF10-COM01F2"};
    QTest::newRow("SonyEricsson, brand in two words") << "Sony Ericsson K500" << QStringList{"EMIF10-COM01F2"};
    QTest::newRow("SonyEricsson's model is no Nokia") << "Nokia K700" << QStringList();
    QTest::newRow("Siemens in brackets") << "S65" << QStringList{"EMIF03-SIM"};
    QTest::newRow("Siemens with brand") << "siemens cx75" << QStringList{"EMIF03-SIM"};
    QTest::newRow("Siemens in quotes") << "C62" << QStringList{"EMIF10-COM01F2"};
    QTest::newRow("a slashed list as typed") << "9300/9300i/9500" << With({"EMIF10-COM01F2"}, kNokiaFamilies);
    QTest::newRow("model at a line's end") << "3250" << With({"EMIF10-COM01F2"}, kNokiaFamilies);
    QTest::newRow("symptom by stem") << "подсветка" << QStringList{"TK65600B-G"};
    QTest::newRow("symptom, 'нет' left out") << "нет подсветки" << QStringList{"TK65600B-G"};
    QTest::newRow("symptom in capitals") << "ПОДСВЕТКА" << QStringList{"TK65600B-G"};
    QTest::newRow("symptom across a line break") << "карта памяти" << QStringList{"EMIF04-MMC02F2", "LP3928TLX-1828"};
    QTest::newRow("words in any order") << "памяти карту" << QStringList{"EMIF04-MMC02F2", "LP3928TLX-1828"};
    QTest::newRow("SIM card") << "не видит симку" << QStringList{"EMIF03-SIM"};
    QTest::newRow("loudspeaker") << "динамик" << QStringList{"IHF Amp"};
    QTest::newRow("ё as е") << "черном корпусе" << QStringList{"IHF Amp", "LP3928TLX-1828"};
    QTest::newRow("a title") << "White LED Driver" << QStringList{"TK65600B-G"};
    QTest::newRow("a list text") << "TK65600B-G" << QStringList{"TK65600B-G"};
    QTest::newRow("a part number") << "LM4990ITLX" << QStringList{"IHF Amp"};
    QTest::newRow("phone and symptom on one page") << "6300 нет изображения" << QStringList{"EMIF07-LCD02F3"};
    QTest::newRow("phone's family and symptom") << "6300 подсветка" << QStringList{"TK65600B-G"};
    QTest::newRow("family and card") << "6300 не видит карту" << QStringList{"EMIF04-MMC02F2", "LP3928TLX-1828"};
    QTest::newRow("one word nowhere") << "подсветка утюг" << QStringList();
    QTest::newRow("only function words are kept")
        << "или" << QStringList{"EMIF03-SIM", "EMIF04-MMC02F2", "LP3928TLX-1828", "IHF Amp"};
    QTest::newRow("a part number is no phone: no family") << "LM4890" << QStringList{"IHF Amp"};
}

void TestFindRules::FindsChipsBestFirst()
{
    QFETCH(QString, query);
    QFETCH(QStringList, chips);
    // Listed() is called twice, but it returns the same static index both times.
    QCOMPARE(Names(Listed(), Listed().Find(query)), chips);
}

void TestFindRules::ShowsMatchedWordsAndLine_data()
{
    QTest::addColumn<QString>("query");
    // rank indexes into the list of matches. Element, marked and line describe the text that match
    // points at, and byFamily says whether it was reached through a family statement.
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("byFamily");

    QTest::newRow("model") << "6300" << 0 << "Memo49" << "6300" << "Применяется: Nokia 3110с, 6300" << false;
    // The marked span keeps the '\n' that the listing's " / " became.
    QTest::newRow("family: the statement, over a line break")
        << "6300" << 1 << "Memo3" << "присутствует в \nкаждом телефоне Nokia"
        << "Применяется: на сегодняшний день, присутствует в каждом телефоне Nokia. Также, замечена" << true;
    QTest::newRow("family of the card interface")
        << "6300" << 2 << "Memo26" << "Nokia с интерфейсом MMC" << "Применяется: Nokia с интерфейсом MMC" << true;
    QTest::newRow("the exact word before its variant")
        << "6610" << 0 << "Memo13" << "6610" << "Применяется: 3200/6610/6610i/7210/5140/5140i," << false;
    QTest::newRow("variant") << "3110" << 0 << "Memo18" << "3110c" << "Применяется: Nokia 2610, 3109c/3110c..."
                             << false;
    QTest::newRow("the shortest run of the words")
        << "карта памяти" << 0 << "Memo27" << "карта памяти"
        << "Симптомы неисправности: памяти, либо говорит, что карта памяти" << false;
    QTest::newRow("a block before the title")
        << "подсветка" << 0 << "Memo45" << "подсветки"
        << "Симптомы неисправности: отсутствие подсветки дисплея и, обычно, клавиатуры" << false;
    QTest::newRow("a block without caption, below its edge") << "мкГн" << 0 << "Memo41" << "мкГн" << "мкГн" << false;
    QTest::newRow("a caption") << "преобразователь невозможен" << 0 << "Label51" << "НЕВОЗМОЖЕН - ЭТО ПРЕОБРАЗОВАТЕЛЬ"
                               << "Вариант замены перемычками: НЕВОЗМОЖЕН - ЭТО ПРЕОБРАЗОВАТЕЛЬ" << false;
    QTest::newRow("the text with the most words, the family's elsewhere")
        << "6300 подсветка" << 0 << "Memo45" << "подсветки"
        << "Симптомы неисправности: отсутствие подсветки дисплея и, обычно, клавиатуры" << true;
    QTest::newRow("symptom with its model, across lines")
        << "видит симку" << 0 << "Memo4" << "видит симку"
        << "Симптомы неисправности: телефон не видит симку, периодически теряет симку, включается только в "
           "автономном"
        << false;
}

void TestFindRules::ShowsMatchedWordsAndLine()
{
    QFETCH(QString, query);
    QFETCH(int, rank);
    QFETCH(QString, element);
    QFETCH(QString, marked);
    QFETCH(QString, line);
    QFETCH(bool, byFamily);

    const std::vector<TFindMatch> matches = Listed().Find(query);
    // This checks that there are enough matches before indexing, so a short result fails the row
    // instead of reading past the vector.
    QVERIFY(int(matches.size()) > rank);
    const TFindMatch& m = matches[std::size_t(rank)];
    QCOMPARE(Listed().Chips()[std::size_t(m.Chip)].Texts[std::size_t(m.Text)].Element, element);
    QCOMPARE(Marked(Listed(), m), marked);
    QCOMPARE(m.Line, line);
    QCOMPARE(m.ByFamily, byFamily);
}

// Each word of a phone list, asked for alone, finds the list's page, not
// through a family.
void TestFindRules::EveryWordOfEveryPhoneListFindsItsPage()
{
    QList<QStringList> applies;
    const TFindIndex index(ListedChips(&applies));
    // The listing must give exactly ten blocks captioned as phone lists.
    QCOMPARE(applies.size(), 10);
    int words = 0;
    for (const QStringList& block : applies) {
        const QString& chip = block[0];
        const QString& text = block[1];
        // The text is split into maximal runs of letters and digits, and each run is asked for
        // alone. For example, "3109c/3110c" gives "3109c" and "3110c".
        for (qsizetype i = 0; i < text.size();) {
            if (!text[i].isLetterOrNumber()) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < text.size() && text[i].isLetterOrNumber())
                ++i;
            const QString word = text.mid(start, i - start);
            bool found = false;
            // A word counts as found only if some match lies on the list's own chip and was not
            // reached through a family. A family match on the same chip does not count.
            for (const TFindMatch& m : index.Find(word))
                found = found || (index.Chips()[std::size_t(m.Chip)].Name == chip && !m.ByFamily);
            QVERIFY2(found, qPrintable(word + " does not find " + chip));
            ++words;
        }
    }
    // The floor stops the test from passing trivially on a listing that yields few words.
    QVERIFY(words > 150);
}

void TestFindRules::ModelsAreWholeWords_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("chips");

    QTest::newRow("not inside a longer number") << "6300" << QStringList{"B"};
    QTest::newRow("the longer number") << "16300" << QStringList{"A"};
    QTest::newRow("not its beginning") << "630" << QStringList();
    QTest::newRow("a variant finds only itself") << "7610i" << QStringList{"B"};
    QTest::newRow("digits find the variants") << "7610" << QStringList{"A", "B"};
    QTest::newRow("letters before digits are no variant") << "100" << QStringList();
    QTest::newRow("a letter prefix is part of the model") << "c100" << QStringList{"A"};
}

void TestFindRules::ModelsAreWholeWords()
{
    QFETCH(QString, query);
    QFETCH(QStringList, chips);
    // Chip A holds "16300", "7610" and "C100"; chip B holds "6300" and "7610i". This lets each row
    // separate a whole model from one inside a longer number, from its beginning, and from its
    // variant.
    const TFindIndex index({{"A", {{"m1", "Применяется: ", "Nokia 16300, 7610\nSamsung C100", true, {}}}},
                            {"B", {{"m2", "Применяется: ", "Nokia 6300/7610i", true, {}}}}});
    QCOMPARE(Names(index, index.Find(query)), chips);
}

void TestFindRules::AsTypedFindsWordsBegun_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("chips");

    // Modes pass through the data table as int and are cast back with TFindMode(mode) in the test.
    constexpr int whole = int(TFindMode::Whole);
    constexpr int typed = int(TFindMode::AsTyped);
    QTest::newRow("a word begun, whole") << "подсв" << whole << QStringList();
    QTest::newRow("a word begun, typed") << "подсв" << typed << QStringList{"TK65600B-G"};
    QTest::newRow("a word begun after a whole one") << "видит симк" << typed << QStringList{"EMIF03-SIM"};
    QTest::newRow("only the last word is begun") << "подсв дисп" << typed << QStringList();
    QTest::newRow("a separator ends the word") << "подсв " << typed << QStringList();
    QTest::newRow("a model begun") << "k70" << typed << QStringList{"EMIF10-COM01F2"};
    QTest::newRow("a Nokia model begun") << "630" << typed << With({"EMIF07-LCD02F3"}, kNokiaFamilies);
    QTest::newRow("a whole model typed") << "6300" << typed << With({"EMIF07-LCD02F3"}, kNokiaFamilies);
}

void TestFindRules::AsTypedFindsWordsBegun()
{
    QFETCH(QString, query);
    QFETCH(int, mode);
    QFETCH(QStringList, chips);
    QCOMPARE(Names(Listed(), Listed().Find(query, TFindMode(mode))), chips);
}

void TestFindRules::BadQueriesFindNothingAndDoNotBreak_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("blank");

    // The control characters are U+0000 to U+001F plus U+007F, 33 characters in all.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    controls += QChar(0x7f);
    QString words;
    // The fixed seed 29 makes the random text the same on every run. Each word has 1 to 11
    // characters, since bounded(1, 12) excludes 12. Each character is drawn, with equal chance,
    // from U+0430 to U+044F or from U+0030 to U+007A. Words are separated by spaces until there
    // are at least 10,000 characters, and the row then cuts the text to exactly 10,000.
    QRandomGenerator random(29);
    while (words.size() < 10000) {
        for (int i = 0, n = random.bounded(1, 12); i < n; ++i)
            words += QChar(char16_t(random.bounded(2) ? random.bounded(0x430, 0x450) : random.bounded(0x30, 0x7b)));
        words += u' ';
    }
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blank") << QStringLiteral(" \t\n ") << true;
    QTest::newRow("punctuation") << QStringLiteral("/.,;-…") << true;
    QTest::newRow("control characters") << controls << true;
    QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + QChar(0xdfff) << true;
    // These bytes are not valid UTF-8, so fromUtf8 turns them into replacement characters.
    QTest::newRow("replacement characters") << QString::fromUtf8("\xff\xfe\xc3") << true;
    QTest::newRow("10,000 letters") << QString(10000, u'ж') << false;
    QTest::newRow("10,000 digits") << QString(10000, u'7') << false;
    QTest::newRow("10,000 characters of words") << words.left(10000) << false;
    QTest::newRow("a word between control characters") << QStringLiteral("\x01утюг\x02") << false;
    QTest::newRow("a combining mark alone") << QString(QChar(0x0301)) << false;
}

void TestFindRules::BadQueriesFindNothingAndDoNotBreak()
{
    QFETCH(QString, query);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankQuery(query), blank);
    // Both modes must agree on the rules. A blank query finds nothing, and any query, blank or
    // not, must give spans that are non-empty and lie within their text.
    for (const TFindMode mode : {TFindMode::Whole, TFindMode::AsTyped}) {
        const std::vector<TFindMatch> matches = Listed().Find(query, mode);
        if (blank)
            QVERIFY(matches.empty());
        for (const TFindMatch& m : matches) {
            // Whatever is found is shown within its text.
            const QString& text = Listed().Chips()[std::size_t(m.Chip)].Texts[std::size_t(m.Text)].Text;
            QVERIFY(0 <= m.Start && m.Start < m.End && m.End <= text.size());
        }
    }
}

// A catalogue with a chip that has no texts, and a family statement that
// its text does not hold, finds only what is there.
void TestFindRules::ChipsWithoutTextsOrFamiliesNotFound()
{
    // Empty has no texts. Stated's text contains its family statement. Missing's family statement
    // is not in its text. So "6300" finds only Stated, while "телефоне", found through the text
    // itself, finds both Stated and Missing.
    const TFindIndex index({{"Empty", {}},
                            {"Stated", {{"m", {}, "в каждом телефоне Nokia", true, "в каждом телефоне Nokia"}}},
                            {"Missing", {{"m", {}, "в каждом телефоне", true, "в каждом телефоне Nokia"}}}});
    QCOMPARE(Names(index, index.Find("6300")), QStringList{"Stated"});
    QCOMPARE(Names(index, index.Find("телефоне")), (QStringList{"Stated", "Missing"}));
    // An index of no chips must answer any query with an empty result.
    const TFindIndex none({});
    QVERIFY(none.Find("6300").empty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no window or widget is involved.
QTEST_GUILESS_MAIN(TestFindRules)
#include "tst_findrules.moc"
