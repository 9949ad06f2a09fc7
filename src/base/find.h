// Finding the chips a technician should look at from what is known at the
// bench: the phone ("Nokia 6300", "3110c", "K700") or the fault ("не видит
// симку", "нет подсветки"). The rules, on plain texts:
//
// - A text is read as words: runs of letters and digits; everything else
//   (spaces, punctuation, slashes, hyphens, line breaks, control
//   characters) only separates them. Case does not matter, nor does "ё"
//   for "е", nor which of two look-alike letters (Latin "c", Cyrillic "с")
//   a word is written with.
// - A word with a digit in it, and no letters but Latin ones or their
//   Cyrillic look-alikes, is a model, matched whole: "6300" does not
//   find "16300". A model given by its digits alone finds its variants,
//   the same digits followed by letters ("6610" finds "6610i"); a variant
//   finds itself only.
// - Any other word matches a word of the same Russian stem (Snowball's
//   stemmer): "подсветка" finds "подсветки". Short function words ("не",
//   "нет", "в", "и" ...) are left out of a query that has other words.
// - A brand word ("Nokia", "Siemens", "SonyEricsson", "Samsung") may be
//   given with a model or left out. A model in a text belongs to the brand
//   named last before it in that text; with a brand given, a model finds
//   only its own brand's (or a brandless) entries. Without a model, a
//   brand word is a word like any other.
// - A chip is found when every word of the query is found in its texts,
//   in any order, in any of its texts, across line breaks.
// - A text may state that a chip is in a whole family of phones rather
//   than naming models ("присутствует в каждом телефоне Nokia"). Such a
//   chip is found for every model of that brand (one the texts name under
//   no other brand, or one they do not name at all), after the chips that
//   name the model.
// - Best first: chips that name every word before those found through a
//   family; then exact words before stems and variants; then the order the
//   chips were given in.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace zelvanor {

// One text of a chip the find reads: its name, its title or another
// caption, or a text block (lines separated by '\n').
struct TFindText {
    // Who shows it, for finding it on screen (an element's name).
    QString Element;
    // The caption that introduces it ("Применяется: "), or none.
    QString Caption;
    QString Text;
    // A text block, which can show the matched words; captions and names
    // cannot.
    bool Block = false;
    // The words of a statement in this text that the chip is in every
    // phone of a brand ("присутствует в каждом телефоне Nokia"), or none.
    QString Family;
};

struct TFindChip {
    QString Name;  // what the chip is called where it is listed
    std::vector<TFindText> Texts;  // in reading order
};

enum class TFindMode {
    // Every word of the query is a whole word.
    Whole,
    // The query is being typed: its last word, unless a separator follows
    // it, also finds the words it is the beginning of.
    AsTyped,
};

// One chip found.
struct TFindMatch {
    int Chip = -1;  // its index in the chips given
    int Text = -1;  // the text that shows best why, in the chip's Texts
    // The matched words in that text, from the first one's first character
    // to the last one's end (UTF-16 positions in TFindText::Text).
    int Start = 0;
    int End = 0;
    // Found through a family statement, not by its own words.
    bool ByFamily = false;
    // The caption and the lines the matched words lie on, as one line:
    // "Применяется: Nokia 3110с, 6300".
    QString Line;
};

// Whether a query holds no word at all (empty, blank, only punctuation
// or control characters).
bool IsBlankQuery(const QString& query);

// The chips' words, read once; a query then costs a few hash look-ups.
class TFindIndex {
public:
    explicit TFindIndex(std::vector<TFindChip> chips);
    ~TFindIndex();
    TFindIndex(const TFindIndex&) = delete;
    TFindIndex& operator=(const TFindIndex&) = delete;

    const std::vector<TFindChip>& Chips() const;

    // The chips the query finds, best first; none for a blank query.
    std::vector<TFindMatch> Find(const QString& query, TFindMode mode = TFindMode::Whole) const;

private:
    struct TData;
    std::unique_ptr<TData> data_;
};

}  // namespace zelvanor
