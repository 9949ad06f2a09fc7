#include "app/pagebuilder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>

#include "app/pictureresources.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/look/font.h"
#include "toolkit/widgets/button.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/textblock.h"
#include "toolkit/widgets/textview.h"

namespace zelvanor {
namespace {

std::function<void()> ClickOf(const TPageElement& e, const TClickDispatcher& dispatch)
{
    if (e.OnClick == THandler::None || !dispatch)
        return {};
    return [dispatch, handler = e.OnClick] { dispatch(handler); };
}

// The caption that titles a page: its topmost caption (the chip's name and
// function, the About page's version line); the leftmost of the topmost.
const TPageElement* TitleCaption(std::span<const TPageElement> elements)
{
    const TPageElement* found = nullptr;
    for (const TPageElement& e : elements)
        if (e.Kind == TElementKind::Caption &&
            (!found || e.Top < found->Top || (e.Top == found->Top && e.Left < found->Left)))
            found = &e;
    return found;
}

bool HasTextBlocks(std::span<const TPageElement> elements)
{
    return std::any_of(elements.begin(), elements.end(),
                       [](const TPageElement& e) { return e.Kind == TElementKind::TextBlock; });
}

// On a page that takes no input a text block is only ever drawn and read,
// so a light view takes the place of a full text box. On a page with text
// blocks (a chip's page) the pictures are diagrams that go with the text:
// the Tab key reaches each, as it reaches the text, so that a screen reader
// reads its description; the About page's emblem says nothing its text
// does not.
void BuildOnto(std::span<const TPageElement> elements, TSurface* surface, const TClickDispatcher& dispatch,
               bool takesInput, bool readPictures, const TScale& scale, TElementIndex& index)
{
    const QFont font = ElementFont(scale);
    surface->SetCaptionFont(font);
    surface->SetLinePitch(scale.LinePitch());
    for (const TPageElement& e : elements) {
        switch (e.Kind) {
        case TElementKind::Caption:
            surface->AddItem(CaptionItemOf(e, scale, dispatch));
            index.Add(e.Name, {.Surface = surface});
            break;
        case TElementKind::Picture: {
            TPaintedItem picture = PictureItemOf(e, scale, dispatch);
            picture.ReadByKeyboard = readPictures;
            surface->AddItem(std::move(picture));
            index.Add(e.Name, {.Surface = surface});
            break;
        }
        case TElementKind::TextBlock: {
            // The page's one font, not one made per block.
            const TTextContent content = TextContentOf(e, font, scale);
            QWidget* block = nullptr;
            if (takesInput) {
                block = new TTextBlock(content, PlaceOf(e, scale), surface);
            } else {
                auto* view = new TTextView(content, PlaceOf(e, scale), surface);
                FollowTextView(*view);
                block = view;
            }
            block->setObjectName(ToQString(e.Name));
            if (const TPageElement* caption = IntroducingCaption(elements, e))
                TextOf(block)->SetLabelName(ToQString(caption->Name));
            index.Add(e.Name, {.Widget = block});
            break;
        }
        case TElementKind::Button: {
            auto* button = new TButton(ToQString(e.Caption), surface);
            button->setObjectName(ToQString(e.Name));
            button->setGeometry(PlaceOf(e, scale));
            button->setFont(font);
            if (std::function<void()> click = ClickOf(e, dispatch))
                QObject::connect(button, &QPushButton::clicked, button, std::move(click));
            index.Add(e.Name, {.Widget = button});
            break;
        }
        case TElementKind::GroupBox: {
            auto* box = new TGroupBox(ToQString(e.Caption), InkOf(e.FontColor), surface);
            box->setObjectName(ToQString(e.Name));
            box->setGeometry(PlaceOf(e, scale));
            box->setFont(font);
            FollowSurface(*box);
            index.Add(e.Name, {.Widget = box});
            BuildOnto(e.Children, box, dispatch, takesInput, readPictures, scale, index);
            break;
        }
        }
    }
}

}  // namespace

const TPageElement* IntroducingCaption(std::span<const TPageElement> elements, const TPageElement& block)
{
    const TPageElement* found = nullptr;
    int foundGap = 0;
    for (const TPageElement& e : elements) {
        if (e.Kind != TElementKind::Caption)
            continue;
        const int gap = block.Top - (e.Top + e.Height);
        if (gap <= -kLineHeight / 2 || gap > kLineHeight || std::abs(e.Left - block.Left) >= kLineHeight)
            continue;
        if (!found || gap < foundGap) {
            found = &e;
            foundGap = gap;
        }
    }
    return found;
}

QString JoinedText(const TLines& lines)
{
    // The lines are held joined by line breaks already; only the break
    // after the last line is added.
    if (lines.Joined.empty())
        return {};
    QString text = ToQString(lines.Joined);
    text += u'\n';
    return text;
}

TInk InkOf(TColour colour)
{
    if (const auto rgb = FixedRgb(colour))
        return TInk(QColor(rgb->Red, rgb->Green, rgb->Blue));
    switch (colour) {
    case TColour::clBtnFace: return QPalette::Button;
    case TColour::clWindow: return QPalette::Base;
    case TColour::clHotLight: return QPalette::Link;
    case TColour::clBtnHighlight: return QPalette::Light;
    case TColour::clBtnShadow: return QPalette::Dark;
    case TColour::clInfoBk: return QPalette::ToolTipBase;
    case TColour::clInfoText: return QPalette::ToolTipText;
    case TColour::clWindowText:
    default: return QPalette::WindowText;
    }
}

Qt::CursorShape CursorOf(TCursorKind cursor)
{
    switch (cursor) {
    case TCursorKind::HandPoint: return Qt::PointingHandCursor;
    case TCursorKind::Default: break;
    }
    return Qt::ArrowCursor;
}

QFont ElementFont(const TScale& scale)
{
    return UiFont(scale.WindowFontPixels);
}

QRect PlaceOf(const TPageElement& e, const TScale& scale)
{
    return scale.Rect(e.Left, e.Top, e.Width, e.Height);
}

TTextContent TextContentOf(const TPageElement& e, const QFont& font, const TScale& scale)
{
    // At 96 ppi a block wraps as a text box does (no line of the catalogue
    // needs it). Scaled, it shows the lines of its text as they are, each
    // at the scaled place of its line: the font is chosen so that they fit,
    // and a line that did not would be cut rather than push the lines
    // below it out of the block.
    return {.Text = JoinedText(e.Lines),
            .Colour = InkOf(e.FontColor),
            .Font = font,
            .Pitch = scale.LinePitch(),
            .Wrap = scale.IsIdentity()};
}

TPaintedItem CaptionItemOf(const TPageElement& e, const TScale& scale, const TClickDispatcher& dispatch)
{
    // The place only: the surface measures the text.
    return {.Kind = TPaintedItem::TKind::Caption,
            .Name = ToQString(e.Name),
            .Rect = QRect(PlaceOf(e, scale).topLeft(), QSize()),
            .Text = ToQString(e.Caption),
            .Colour = InkOf(e.FontColor),
            .Underline = e.Underline,
            .Link = OpensAddress(e.OnClick),
            .Cursor = CursorOf(e.Cursor),
            .Hint = ToQString(e.Hint),
            .OnClick = ClickOf(e, dispatch)};
}

TPaintedItem PictureItemOf(const TPageElement& e, const TScale& scale, const TClickDispatcher& dispatch)
{
    const QString resource = ToQString(e.Picture);
    return {.Kind = TPaintedItem::TKind::Picture,
            .Name = ToQString(e.Name),
            .Rect = PlaceOf(e, scale),
            .Picture = std::make_unique<TPicture>(resource, scale.Factor(), VectorSourceOf(resource)),
            .Stretch = e.Stretch,
            .Proportional = e.Proportional,
            .Description = ToQString(e.Description),
            .Cursor = CursorOf(e.Cursor),
            .Hint = ToQString(e.Hint),
            .OnClick = ClickOf(e, dispatch)};
}

TPage* MakePage(const TCataloguePage& record, QWidget* parent)
{
    auto* page = new TPage(parent);
    page->setObjectName(ToQString(record.Name));
    // Assistive technology names the page after its tab.
    page->setAccessibleName(ToQString(record.TabCaption));
    FollowSurface(*page);
    return page;
}

TElementIndex BuildElements(const TCataloguePage& record, TPage& page, const TClickDispatcher& dispatch,
                            const TScale& scale)
{
    TElementIndex index;
    BuildOnto(record.Elements, &page, dispatch, record.Enabled, HasTextBlocks(record.Elements), scale, index);
    if (const TPageElement* title = TitleCaption(record.Elements))
        page.SetTitleName(ToQString(title->Name));
    if (!record.Enabled)
        page.RefuseInput();
    return index;
}

void BuildViewer(TSurface& viewer, const TScale& scale)
{
    TElementIndex index;
    BuildOnto(std::span(&ViewerImage(), 1), &viewer, {}, true, false, scale, index);
}

}  // namespace zelvanor
