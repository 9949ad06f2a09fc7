#include "app/findcatalogue.h"

#include <cstdio>

#include "app/catalogue/catalogue.h"
#include "app/pagebuilder.h"

namespace zelvanor {
namespace {

// The texts that put a chip in every phone of a brand instead of naming
// models: the statement's words, in the text block that holds them.
struct TFamilyStatement {
    std::string_view Element;
    std::string_view Words;
};
constexpr TFamilyStatement kFamilyStatements[] = {
    {"Memo3", "присутствует в каждом телефоне Nokia"},
    {"Memo26", "Nokia с интерфейсом MMC"},
    {"Memo30", "Nokia с интерфейсом MMC"},
    {"Memo44", "большинство телефонов Nokia DCT-4, WD-2 и BB5 с цветным дисплеем"},
};

std::string_view FamilyIn(std::string_view element)
{
    for (const TFamilyStatement& statement : kFamilyStatements)
        if (statement.Element == element)
            return statement.Words;
    return {};
}

// How much of the text --find repeats in its messages.
constexpr std::size_t kEchoedCharacters = 60;

// The length of the UTF-8 sequence at the start of bytes, or 0 where none
// begins there (a stray byte, a cut or overlong sequence, a surrogate).
std::size_t Utf8Length(std::string_view bytes)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xbf)
            return 0;
    return length;
}

// Whether a UTF-8 sequence is a C1 control character (U+0080..U+009F) or
// one that turns the direction of the text after it (U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069).
bool IsC1OrBidiControl(std::string_view sequence)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2)
        return at(0) == 0xc2 && at(1) < 0xa0;
    if (sequence.size() != 3 || at(0) != 0xe2)
        return false;
    return (at(1) == 0x80 && (at(2) == 0x8e || at(2) == 0x8f || (at(2) >= 0xaa && at(2) <= 0xae))) ||
           (at(1) == 0x81 && at(2) >= 0xa6 && at(2) <= 0xa9);
}

// The text as one printable line: its first characters, control
// characters (and those that turn the text's direction) and bytes that are
// not UTF-8 written as \xNN.
std::string Echo(std::string_view text)
{
    std::string echo;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == kEchoedCharacters)
            return echo + "...";
        const std::size_t length = Utf8Length(text.substr(i));
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool control = byte < 0x20 || byte == 0x7f || IsC1OrBidiControl(text.substr(i, length));
        if (length == 0 || control) {
            const std::size_t count = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < count; ++k) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i + k]));
                echo += escaped;
            }
            i += count;
        } else {
            echo.append(text.substr(i, length));
            i += length;
        }
    }
    return echo;
}

}  // namespace

std::vector<TFindChip> CatalogueFindChips()
{
    std::vector<TFindChip> chips;
    for (const TCataloguePage& page : Catalogue()) {
        if (page.Name == "TabSheet100")  // About: no chip
            continue;
        TFindChip chip{ToQString(page.ListText), {}};
        for (const TPageElement& e : page.Elements) {
            if (e.Kind == TElementKind::Caption) {
                chip.Texts.push_back({ToQString(e.Name), {}, ToQString(e.Caption), false, {}});
            } else if (e.Kind == TElementKind::TextBlock) {
                const TPageElement* caption = IntroducingCaption(page.Elements, e);
                chip.Texts.push_back({ToQString(e.Name), caption ? ToQString(caption->Caption) : QString(),
                                      ToQString(e.Lines.Joined), true, ToQString(FamilyIn(e.Name))});
            }
        }
        chip.Texts.push_back({{}, {}, chip.Name, false, {}});
        chips.push_back(std::move(chip));
    }
    return chips;
}

const TFindIndex& CatalogueFinder()
{
    static const TFindIndex index(CatalogueFindChips());
    return index;
}

TFindCommandResult FindCommand(std::string_view text)
{
    const QString query = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (IsBlankQuery(query)) {
        if (text.empty())
            return {{}, "zelvanor: --find needs a phone model or a word to look for\n", 2};
        return {{}, "zelvanor: --find: no word to look for in '" + Echo(text) + "'\n", 2};
    }
    const TFindIndex& finder = CatalogueFinder();
    const std::vector<TFindMatch> matches = finder.Find(query);
    if (matches.empty())
        return {{}, "zelvanor: no chip found for '" + Echo(text) + "'\n", 1};
    QString out;
    for (const TFindMatch& m : matches)
        out += finder.Chips()[std::size_t(m.Chip)].Name + u'\t' + m.Line + u'\n';
    return {out.toStdString(), {}, 0};
}

int RunFindCommand(std::string_view text)
{
    const TFindCommandResult result = FindCommand(text);
    std::fputs(result.Out.c_str(), stdout);
    std::fputs(result.Err.c_str(), stderr);
    return result.Status;
}

}  // namespace zelvanor
