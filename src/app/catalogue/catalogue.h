// The built-in catalogue: eleven pages, each a list of visual elements at
// fixed pixel places. Everything here is constant data compiled into the
// program; the main window builds its list and its pages from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "app/catalogue/colours.h"

namespace zelvanor {

enum class TElementKind { Caption, TextBlock, Picture, Button, GroupBox };

enum class TCursorKind { Default, HandPoint };

// The handlers the page data can name, each run by TForm1's member function
// of the same name; None for an element that runs nothing when clicked.
enum class THandler {
    None,
    Button1Click,
    Label56Click,
    Label59Click,
    Label_sms2wmrClick,
    Label_wmrClick,
    Label_wmzClick,
};

// Whether a handler opens a web address (the About page's three links:
// Label56Click, Label59Click, Label_sms2wmrClick); a caption that runs one
// is a link.
bool OpensAddress(THandler handler);

// The lines of a text block, held as one string with '\n' between lines.
// A trailing '\n' stands for an empty last line, so "a\nb\n" is the three
// lines "a", "b", "".
struct TLines {
    std::string_view Joined;

    constexpr std::size_t count() const
    {
        if (Joined.empty())
            return 0;
        std::size_t n = 1;
        for (char c : Joined)
            n += c == '\n';
        return n;
    }
    constexpr std::string_view at(std::size_t index) const
    {
        std::string_view rest = Joined;
        for (std::size_t i = 0; i < index; ++i)
            rest.remove_prefix(rest.find('\n') + 1);
        return rest.substr(0, rest.find('\n'));
    }
};

struct TPageElement {
    std::string_view Name;
    TElementKind Kind = TElementKind::Caption;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string_view Caption;  // Caption, Button, GroupBox
    TLines Lines;              // TextBlock
    TColour FontColor = TColour::clWindowText;
    bool Underline = false;    // FontStyle: the only style any element uses
    TCursorKind Cursor = TCursorKind::Default;
    std::string_view Hint;
    THandler OnClick = THandler::None;
    std::string_view Picture;  // resource path of the encoded picture
    bool Stretch = false;
    bool Proportional = false;
    // Picture: what it shows, in a few words, for assistive technology.
    std::string_view Description;
    std::span<const TPageElement> Children;  // GroupBox only
};

struct TCataloguePage {
    std::string_view Name;
    std::string_view ListText;
    std::string_view TabCaption;
    bool Enabled = false;
    std::span<const TPageElement> Elements;
};

inline constexpr int kPageCount = 11;

// The eleven pages in list order.
std::span<const TCataloguePage> Catalogue();

// The page at a list position, or none outside 0..10.
const TCataloguePage* PageAt(int position);

// The viewer window's one element, the circuit picture box.
const TPageElement& ViewerImage();

// Texts the About page's handlers use.
namespace about {
inline constexpr std::string_view kCopiedText = "скопировано в буфер";
}

}  // namespace zelvanor
