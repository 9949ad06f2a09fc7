#include "base/find.h"

#include <libstemmer.h>

#include <QHash>
#include <QLibrary>
#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "base/logging.h"

namespace zelvanor {
namespace {

// How well a word of the query matches a word of a text; 0: not at all.
enum TQuality : int {
    kNone = 0,
    kFamily = 1,   // a model, through a statement about its whole brand
    kPrefix = 2,   // the word being typed is the beginning of the text's word
    kNear = 3,     // the same stem, or a model's variant
    kExact = 4,
};

// Letters of the Latin alphabet that look like Cyrillic ones (in capitals
// at least), each folded to its Cyrillic twin: a word typed with either
// finds the other.
constexpr std::array<std::pair<char16_t, char16_t>, 12> kLookAlikes{{
    {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'k', u'к'},
    {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'},
}};

// Words that say nothing about a chip on their own: left out of a query
// that has others.
constexpr const char16_t* kStopWords[] = {
    u"и", u"в", u"во", u"не", u"нет", u"ни", u"на", u"с", u"со", u"к", u"ко", u"о", u"об",
    u"от", u"до", u"по", u"за", u"из", u"у", u"а", u"но", u"или", u"либо", u"что", u"как",
    u"же", u"ли", u"бы", u"для", u"при", u"это", u"то",
};

// Brand words, each with the brand it names.
struct TBrandWord {
    const char16_t* Word;
    int Brand;
};
constexpr TBrandWord kBrandWords[] = {
    {u"nokia", 0}, {u"siemens", 1}, {u"samsung", 2}, {u"sonyericsson", 3}, {u"sony", 3}, {u"ericsson", 3},
};
constexpr int kNoBrand = -1;
// Not a brand yet: no word seen.
constexpr int kAnyBrand = -2;

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// Calls f(start, end) for each word of a text, in order.
template <class F>
void ForEachWord(const QString& text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && IsWordChar(text[i]))
            ++i;
        f(int(start), int(i));
    }
}

// A word as it is compared: composed, in small letters, "ё" as "е", Latin
// look-alikes as their Cyrillic twins.
QString Fold(QStringView word)
{
    QString folded = word.toString().normalized(QString::NormalizationForm_C).toLower();
    for (QChar& c : folded) {
        if (c == u'ё') {
            c = u'е';
            continue;
        }
        for (const auto& [latin, cyrillic] : kLookAlikes)
            if (c == latin) {
                c = cyrillic;
                break;
            }
    }
    return folded;
}

bool HasDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// Whether a folded word names a model: it has a digit, and its letters are
// Latin ones or their Cyrillic look-alikes ("3110с", "к700"), not a Russian
// word's ("2шт").
bool IsModel(const QString& folded)
{
    if (!HasDigit(folded))
        return false;
    return std::all_of(folded.begin(), folded.end(), [](QChar c) {
        if (!c.isLetter() || c.unicode() < 0x80)
            return true;
        return std::any_of(kLookAlikes.begin(), kLookAlikes.end(),
                           [c](const auto& pair) { return c == pair.second; });
    });
}

bool AllDigits(const QString& word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// The digits a model's variant is made of ("6610" of "6610i"): a word of
// digits followed by letters only; none for any other word.
QString VariantOf(const QString& word)
{
    qsizetype digits = 0;
    while (digits < word.size() && word[digits].isDigit())
        ++digits;
    if (digits == 0 || digits == word.size())
        return {};
    for (qsizetype i = digits; i < word.size(); ++i)
        if (!word[i].isLetter())
            return {};
    return word.left(digits);
}

// Snowball's Russian stemmer. Its library (Debian libstemmer0d) is loaded
// when the first index is made, not at start-up: as it loads, it sets up
// the tables of every language it knows, some 650 KB that the program has
// no use for before a find. Without it, words match only as they are
// written, and a warning says so.
class TStemmer {
public:
    TStemmer()
    {
        QLibrary library;
        library.setFileNameAndVersion(QStringLiteral("stemmer"), QStringLiteral("0d"));
        if (!library.load()) {
            library.setFileName(QStringLiteral("stemmer"));
            library.load();
        }
        make_ = reinterpret_cast<decltype(make_)>(library.resolve("sb_stemmer_new"));
        delete_ = reinterpret_cast<decltype(delete_)>(library.resolve("sb_stemmer_delete"));
        stem_ = reinterpret_cast<decltype(stem_)>(library.resolve("sb_stemmer_stem"));
        length_ = reinterpret_cast<decltype(length_)>(library.resolve("sb_stemmer_length"));
        if (make_ && delete_ && stem_ && length_)
            stemmer_ = make_("russian", "UTF_8");
        if (!stemmer_)
            qCWarning(lcZelvanor, "Snowball's stemmers cannot be used (%s): words are found only as written",
                      qPrintable(library.errorString()));
    }
    ~TStemmer()
    {
        if (stemmer_)
            delete_(stemmer_);
    }
    TStemmer(const TStemmer&) = delete;
    TStemmer& operator=(const TStemmer&) = delete;

    // The stem of a folded word; the word itself where it has a digit (a
    // model is never cut) or the stemmer has no answer.
    QString Stem(const QString& folded) const
    {
        if (!stemmer_ || HasDigit(folded))
            return folded;
        const QByteArray utf8 = folded.toUtf8();
        const sb_symbol* stem = stem_(stemmer_, reinterpret_cast<const sb_symbol*>(utf8.constData()), int(utf8.size()));
        if (!stem)
            return folded;
        return QString::fromUtf8(reinterpret_cast<const char*>(stem), length_(stemmer_));
    }

private:
    decltype(&sb_stemmer_new) make_ = nullptr;
    decltype(&sb_stemmer_delete) delete_ = nullptr;
    decltype(&sb_stemmer_stem) stem_ = nullptr;
    decltype(&sb_stemmer_length) length_ = nullptr;
    sb_stemmer* stemmer_ = nullptr;
};

struct TToken {
    int Chip = 0;
    int Text = 0;
    int Start = 0;
    int End = 0;
    int Brand = kNoBrand;  // the brand named last before it in its text
};

// A statement that a chip is in every phone of a brand, where it stands.
struct TFamilySpan {
    int Text = 0;
    int Start = 0;
    int End = 0;
    int Brand = kNoBrand;
};

struct TTerm {
    QString Exact;
    bool Model = false;
    bool Prefix = false;  // also finds the words it begins
};

struct TQuery {
    std::vector<TTerm> Terms;
    std::vector<int> Brands;
};

struct TPosting {
    int Token = 0;
    int Quality = kNone;
};

}  // namespace

struct TFindIndex::TData {
    std::vector<TFindChip> Chips;
    TStemmer Stemmer;
    std::vector<TToken> Tokens;
    std::vector<QString> Exact;  // each token's folded word
    QHash<QString, std::vector<int>> ByExact;
    QHash<QString, std::vector<int>> ByStem;
    QHash<QString, std::vector<int>> ByVariant;
    std::vector<std::vector<TFamilySpan>> Families;  // by chip
    QHash<QString, int> BrandOf;
    QHash<QString, bool> StopWords;

    void Read();
    TQuery Parse(const QString& query, TFindMode mode) const;
    std::vector<TPosting> Postings(const TTerm& term) const;
    TFindMatch Show(int chip, const std::vector<std::vector<TPosting>>& postings,
                    const std::vector<int>& familyTerms, const TFamilySpan* family) const;
};

bool IsBlankQuery(const QString& query)
{
    return std::none_of(query.begin(), query.end(), IsWordChar);
}

TFindIndex::TFindIndex(std::vector<TFindChip> chips) : data_(std::make_unique<TData>())
{
    data_->Chips = std::move(chips);
    data_->Read();
}

TFindIndex::~TFindIndex() = default;

const std::vector<TFindChip>& TFindIndex::Chips() const
{
    return data_->Chips;
}

void TFindIndex::TData::Read()
{
    for (const TBrandWord& b : kBrandWords)
        BrandOf.insert(Fold(QStringView(b.Word)), b.Brand);
    for (const char16_t* w : kStopWords)
        StopWords.insert(Fold(QStringView(w)), true);

    Families.resize(Chips.size());
    for (int c = 0; c < int(Chips.size()); ++c) {
        const std::vector<TFindText>& texts = Chips[std::size_t(c)].Texts;
        for (int t = 0; t < int(texts.size()); ++t) {
            const TFindText& text = texts[std::size_t(t)];
            const int first = int(Tokens.size());
            int brand = kNoBrand;
            ForEachWord(text.Text, [&](int start, int end) {
                const QString exact = Fold(QStringView(text.Text).mid(start, end - start));
                if (const auto found = BrandOf.constFind(exact); found != BrandOf.constEnd())
                    brand = *found;
                const int id = int(Tokens.size());
                Tokens.push_back({c, t, start, end, brand});
                ByExact[exact].push_back(id);
                if (const QString stem = Stemmer.Stem(exact); stem != exact)
                    ByStem[stem].push_back(id);
                else
                    ByStem[exact].push_back(id);
                if (const QString variant = VariantOf(exact); !variant.isEmpty())
                    ByVariant[variant].push_back(id);
                Exact.push_back(exact);
            });
            if (text.Family.isEmpty())
                continue;
            // The statement's words, found in a row among the text's.
            std::vector<QString> words;
            ForEachWord(text.Family, [&](int start, int end) {
                words.push_back(Fold(QStringView(text.Family).mid(start, end - start)));
            });
            const int last = int(Tokens.size());
            for (int i = first; !words.empty() && i + int(words.size()) <= last; ++i) {
                bool same = true;
                for (std::size_t k = 0; k < words.size() && same; ++k)
                    same = Exact[std::size_t(i) + k] == words[k];
                if (!same)
                    continue;
                TFamilySpan span{t, Tokens[std::size_t(i)].Start, Tokens[std::size_t(i) + words.size() - 1].End,
                                 kNoBrand};
                for (std::size_t k = 0; k < words.size() && span.Brand == kNoBrand; ++k)
                    span.Brand = BrandOf.value(words[k], kNoBrand);
                if (span.Brand != kNoBrand)
                    Families[std::size_t(c)].push_back(span);
                break;
            }
        }
    }
}

TQuery TFindIndex::TData::Parse(const QString& query, TFindMode mode) const
{
    struct TWord {
        QString Exact;
        int Brand = kNoBrand;
        bool Last = false;
    };
    std::vector<TWord> words;
    ForEachWord(query, [&](int start, int end) {
        const QString exact = Fold(QStringView(query).mid(start, end - start));
        words.push_back({exact, BrandOf.value(exact, kNoBrand), end == query.size()});
    });

    TQuery parsed;
    const bool anyModel = std::any_of(words.begin(), words.end(), [](const TWord& w) { return IsModel(w.Exact); });
    // Brand words go with the models; without one they are words.
    std::vector<const TWord*> plain;
    for (const TWord& w : words) {
        if (anyModel && w.Brand != kNoBrand) {
            if (std::find(parsed.Brands.begin(), parsed.Brands.end(), w.Brand) == parsed.Brands.end())
                parsed.Brands.push_back(w.Brand);
        } else {
            plain.push_back(&w);
        }
    }
    const bool onlyStopWords = !anyModel && std::all_of(plain.begin(), plain.end(), [this](const TWord* w) {
        return StopWords.contains(w->Exact);
    });
    QSet<QString> seen;
    for (const TWord* w : plain) {
        const bool model = IsModel(w->Exact);
        if (!model && !onlyStopWords && StopWords.contains(w->Exact))
            continue;
        const bool prefix = mode == TFindMode::AsTyped && w->Last;
        if (!seen.contains(w->Exact) || prefix)
            parsed.Terms.push_back({w->Exact, model, prefix});
        seen.insert(w->Exact);
    }
    return parsed;
}

// The words of the texts a term matches, each with how well.
std::vector<TPosting> TFindIndex::TData::Postings(const TTerm& term) const
{
    std::vector<int> quality(Tokens.size(), kNone);
    auto raise = [&](const QHash<QString, std::vector<int>>& map, const QString& key, int q) {
        const auto it = map.constFind(key);
        if (it == map.constEnd())
            return;
        for (const int id : *it)
            quality[std::size_t(id)] = std::max(quality[std::size_t(id)], q);
    };
    if (term.Model) {
        if (AllDigits(term.Exact))
            raise(ByVariant, term.Exact, kNear);
    } else {
        // Stemmed only now: a query stops at its first word that no text
        // has, before the words after it are stemmed.
        raise(ByStem, Stemmer.Stem(term.Exact), kNear);
    }
    raise(ByExact, term.Exact, kExact);
    if (term.Prefix)
        for (std::size_t id = 0; id < Tokens.size(); ++id)
            if (quality[id] == kNone && Exact[id].startsWith(term.Exact))
                quality[id] = kPrefix;

    std::vector<TPosting> postings;
    for (std::size_t id = 0; id < Tokens.size(); ++id)
        if (quality[id] != kNone)
            postings.push_back({int(id), quality[id]});
    return postings;
}

std::vector<TFindMatch> TFindIndex::Find(const QString& query, TFindMode mode) const
{
    const TData& d = *data_;
    const TQuery parsed = d.Parse(query, mode);
    if (parsed.Terms.empty())
        return {};
    const std::size_t termCount = parsed.Terms.size();
    const std::size_t chipCount = d.Chips.size();

    // best[chip][term]: how well the chip's texts match each term. A
    // model's words count only where they are of a brand given (or of
    // none); the family a brand's phones share stands for a model only
    // where the texts name the model under that brand alone, or not at all.
    std::vector<std::vector<int>> best(chipCount, std::vector<int>(termCount, kNone));
    std::vector<std::vector<TPosting>> postings(termCount);
    std::vector<int> onlyBrand(termCount, kAnyBrand);
    for (std::size_t t = 0; t < termCount; ++t) {
        const TTerm& term = parsed.Terms[t];
        for (const TPosting& p : d.Postings(term)) {
            const TToken& token = d.Tokens[std::size_t(p.Token)];
            if (term.Model) {
                onlyBrand[t] = onlyBrand[t] == kAnyBrand || onlyBrand[t] == token.Brand ? token.Brand : kNoBrand;
                if (!parsed.Brands.empty() && token.Brand != kNoBrand &&
                    std::find(parsed.Brands.begin(), parsed.Brands.end(), token.Brand) == parsed.Brands.end())
                    continue;
            }
            postings[t].push_back(p);
            int& q = best[std::size_t(token.Chip)][t];
            q = std::max(q, p.Quality);
        }
        // A word no text has finds nothing (a model may still be found
        // through a family).
        if (postings[t].empty() && !term.Model)
            return {};
    }

    struct TFound {
        int Chip;
        bool ByFamily;
        int Score;
        std::vector<int> FamilyTerms;
        const TFamilySpan* Family;
    };
    std::vector<TFound> found;
    for (std::size_t c = 0; c < chipCount; ++c) {
        TFound chip{int(c), false, 0, {}, nullptr};
        bool all = true;
        for (std::size_t t = 0; t < termCount && all; ++t) {
            if (best[c][t] != kNone) {
                chip.Score += best[c][t];
                continue;
            }
            const TTerm& term = parsed.Terms[t];
            if (!term.Model) {
                all = false;
                continue;
            }
            // A model the chip does not name: in every phone of a brand
            // the chip is in.
            const TFamilySpan* family = nullptr;
            for (const TFamilySpan& span : d.Families[c]) {
                const bool asked = parsed.Brands.empty() || std::find(parsed.Brands.begin(), parsed.Brands.end(),
                                                                      span.Brand) != parsed.Brands.end();
                if (asked && (onlyBrand[t] == kAnyBrand || onlyBrand[t] == span.Brand)) {
                    family = &span;
                    break;
                }
            }
            if (!family) {
                all = false;
                continue;
            }
            chip.ByFamily = true;
            chip.Family = family;
            chip.FamilyTerms.push_back(int(t));
            chip.Score += kFamily;
        }
        if (all)
            found.push_back(std::move(chip));
    }
    std::stable_sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        if (a.ByFamily != b.ByFamily)
            return !a.ByFamily;
        return a.Score > b.Score;
    });

    std::vector<TFindMatch> matches;
    matches.reserve(found.size());
    for (const TFound& f : found)
        matches.push_back(d.Show(f.Chip, postings, f.FamilyTerms, f.Family));
    return matches;
}

// Which of a found chip's texts shows best why it was found (the one with
// the most words of the query, then the best matched, then a text block
// before a caption, then the first), and the words to show in it: the
// shortest run of its words that holds each of them, at the best it is
// matched there.
TFindMatch TFindIndex::TData::Show(int chip, const std::vector<std::vector<TPosting>>& postings,
                                   const std::vector<int>& familyTerms, const TFamilySpan* family) const
{
    const std::vector<TFindText>& texts = Chips[std::size_t(chip)].Texts;
    const std::size_t termCount = postings.size();
    // quality[text][term]
    std::vector<std::vector<int>> quality(texts.size(), std::vector<int>(termCount, kNone));
    for (std::size_t t = 0; t < termCount; ++t)
        for (const TPosting& p : postings[t]) {
            const TToken& token = Tokens[std::size_t(p.Token)];
            if (token.Chip == chip)
                quality[std::size_t(token.Text)][t] = std::max(quality[std::size_t(token.Text)][t], p.Quality);
        }
    for (const int t : familyTerms)
        quality[std::size_t(family->Text)][std::size_t(t)] = kFamily;

    auto worth = [&](std::size_t text) {
        int covered = 0;
        int sum = 0;
        for (const int q : quality[text]) {
            covered += q != kNone;
            sum += q;
        }
        return std::tuple(covered, sum, texts[text].Block);
    };
    std::size_t shown = 0;
    for (std::size_t text = 1; text < texts.size(); ++text)
        if (worth(text) > worth(shown))
            shown = text;

    // The candidates: each term's words in the shown text at their best.
    struct TCandidate {
        int Start;
        int End;
        std::size_t Term;
    };
    std::vector<TCandidate> candidates;
    for (std::size_t t = 0; t < termCount; ++t) {
        const int q = quality[shown][t];
        if (q == kNone)
            continue;
        if (q == kFamily && family && std::size_t(family->Text) == shown &&
            std::find(familyTerms.begin(), familyTerms.end(), int(t)) != familyTerms.end()) {
            candidates.push_back({family->Start, family->End, t});
            continue;
        }
        for (const TPosting& p : postings[t]) {
            const TToken& token = Tokens[std::size_t(p.Token)];
            if (token.Chip == chip && std::size_t(token.Text) == shown && p.Quality == q)
                candidates.push_back({token.Start, token.End, t});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Start < b.Start; });
    std::size_t needed = 0;
    for (const int q : quality[shown])
        needed += q != kNone;

    TFindMatch match;
    match.Chip = chip;
    match.Text = int(shown);
    match.ByFamily = family != nullptr;
    int bestLength = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::vector<bool> seen(termCount, false);
        std::size_t count = 0;
        int end = candidates[i].End;
        for (std::size_t j = i; j < candidates.size() && count < needed; ++j) {
            end = std::max(end, candidates[j].End);
            if (!seen[candidates[j].Term]) {
                seen[candidates[j].Term] = true;
                ++count;
            }
        }
        if (count < needed)
            break;
        if (bestLength < 0 || end - candidates[i].Start < bestLength) {
            bestLength = end - candidates[i].Start;
            match.Start = candidates[i].Start;
            match.End = end;
        }
    }

    // The lines the words lie on, as one line, after the caption.
    const QString& text = texts[shown].Text;
    const qsizetype from = match.Start > 0 ? text.lastIndexOf(u'\n', match.Start - 1) + 1 : 0;
    qsizetype to = text.indexOf(u'\n', match.End);
    if (to < 0)
        to = text.size();
    QStringList parts;
    if (const QString caption = texts[shown].Caption.trimmed(); !caption.isEmpty())
        parts << caption;
    for (const QString& line : text.mid(from, to - from).split(u'\n'))
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            parts << trimmed;
    match.Line = parts.join(u' ');
    return match;
}

}  // namespace zelvanor
