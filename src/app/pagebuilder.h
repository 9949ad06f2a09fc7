// The one place that reads the catalogue's element records and makes
// widgets of them: it turns each record into plain values (texts, places
// and sizes scaled for the window, fonts, colours, pointer shapes, hints,
// click handlers) and gives those to the toolkit's widgets, which know
// nothing of the catalogue.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "app/catalogue/catalogue.h"
#include "base/scaling.h"
#include "toolkit/look/colours.h"
#include "toolkit/widgets/page.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"

class QWidget;

namespace zelvanor {

// The catalogue holds its texts as UTF-8 string views; Qt wants QStrings.
inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A text block's text: its lines joined by line breaks, with a line break
// after the last line too.
QString JoinedText(const TLines& lines);

// The caption that introduces a text block, as a reader of the page sees
// it: the caption just above the block, in the block's column. Its bottom
// edge lies at most one line above the block's top (or less than half a
// line inside it, where the block covers its lowest rows), its left edge
// less than a line from the block's; the nearest such. A page's title,
// set in further than that, introduces nothing: the description block
// under it has no caption of its own. Decided on the page data (96 ppi),
// so that every scale gives the same answer. None when no caption does.
const TPageElement* IntroducingCaption(std::span<const TPageElement> elements, const TPageElement& block);

// The colour a named colour of the page data is drawn in: a fixed colour,
// or the desktop colour (the application palette's role) it stands for.
TInk InkOf(TColour colour);

// The mouse pointer's shape for a cursor kind of the page data.
Qt::CursorShape CursorOf(TCursorKind cursor);

// The font of every element on the pages (and of the viewer's picture box)
// at a window's scale: the window's own font.
QFont ElementFont(const TScale& scale);

// An element's place and size in its parent at the window's scale.
QRect PlaceOf(const TPageElement& element, const TScale& scale);

// What a text block of the page data shows, at the window's scale: its
// lines in the element font made for that scale (a page's text blocks
// share one), one every line pitch; scaled, each line of the data stays
// one line (not wrapped again), so the block shows the lines it shows at
// 96 ppi.
TTextContent TextContentOf(const TPageElement& element, const QFont& font, const TScale& scale);

// Called with the handler an element names, when it is clicked.
using TClickDispatcher = std::function<void(THandler)>;

// A caption or a picture of the page data as its surface paints it, placed
// at the window's scale; a click runs its handler through dispatch. A
// caption whose handler opens a web address is a link.
TPaintedItem CaptionItemOf(const TPageElement& element, const TScale& scale, const TClickDispatcher& dispatch);
TPaintedItem PictureItemOf(const TPageElement& element, const TScale& scale, const TClickDispatcher& dispatch);

// The elements the page builder made, by name: the widget of a text block,
// button or group box, or the surface that paints a caption or picture.
// It grows as pages are built.
class TElementIndex {
public:
    struct TEntry {
        QWidget* Widget = nullptr;    // text block, button, group box
        TSurface* Surface = nullptr;  // the surface that paints a caption or picture
    };

    void Add(std::string_view name, TEntry entry) { entries_[name] = entry; }
    // Takes in another index's entries.
    void Merge(const TElementIndex& other) { entries_.insert(other.entries_.begin(), other.entries_.end()); }
    // The element with that name, or none.
    const TEntry* Find(std::string_view name) const
    {
        const auto found = entries_.find(name);
        return found == entries_.end() ? nullptr : &found->second;
    }

private:
    // The names are the catalogue's, which lives as long as the program.
    std::unordered_map<std::string_view, TEntry> entries_;
};

// An empty page for a record, named after it; BuildElements fills it.
TPage* MakePage(const TCataloguePage& record, QWidget* parent);

// Builds every element of a page's record on the page in creation order,
// named after their records, and returns their index. Places, sizes and
// fonts are scaled by the window's scale. The text blocks of a page that
// takes input are TTextBlocks; those of a page that takes none are
// TTextViews, which are only drawn, and drawn alike, and read by the
// keyboard, and the page refuses the mouse once they are on it. On a
// chip's page (one with text blocks) the Tab key also reaches each
// picture. The page's topmost caption titles it.
TElementIndex BuildElements(const TCataloguePage& record, TPage& page, const TClickDispatcher& dispatch,
                            const TScale& scale = {});

// Builds the viewer window's one element, the circuit picture of the
// catalogue's viewer record, on the viewer's surface at the window's
// scale, with the caption font and line pitch the pages' surfaces get.
void BuildViewer(TSurface& viewer, const TScale& scale);

}  // namespace zelvanor
