#include "toolkit/factory.h"

#include <QEvent>

#include "toolkit/widgets/button.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/textblock.h"
#include "toolkit/widgets/textview.h"
#include "toolkit/strings.h"

namespace zelvanor {
namespace {

// Marks a widget that can take the focus though its focus policy says none.
constexpr char kTakesFocus[] = "takesFocus";

// On a page that takes no input a text block is only ever drawn, so a light
// view takes the place of a full text box.
void BuildElements(std::span<const TPageElement> elements, TSurface* surface, const TClickDispatcher& dispatch,
                   bool takesInput)
{
    const TScale& scale = surface->Scale();
    QObject::connect(surface, &TSurface::CaptionClicked, surface, dispatch);
    for (const TPageElement& e : elements) {
        switch (e.Kind) {
        case TElementKind::Caption: surface->AddCaption(e); break;
        case TElementKind::Picture: surface->AddPicture(e); break;
        case TElementKind::TextBlock:
            if (takesInput)
                new TTextBlock(e, surface, scale);
            else
                new TTextView(e, surface, scale);
            break;
        case TElementKind::Button: {
            auto* button = new TButton(e, surface, scale);
            QObject::connect(button, &QPushButton::clicked, button, [&e, dispatch] { dispatch(e); });
            break;
        }
        case TElementKind::GroupBox: {
            auto* box = new TGroupBox(e, surface, scale);
            box->setProperty(kTakesFocus, true);
            BuildElements(e.Children, box, dispatch, takesInput);
            break;
        }
        }
    }
}

// Makes a page and everything on it refuse input without greying anything.
void RefuseInput(QWidget* page)
{
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    page->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : page->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setFocusPolicy(Qt::NoFocus);
        child->setProperty(kTakesFocus, false);
    }
}

}  // namespace

bool TakesElementFocus(const QWidget* widget)
{
    if (!widget->isVisibleTo(widget->parentWidget()) || !widget->isEnabled())
        return false;
    return widget->focusPolicy() != Qt::NoFocus || widget->property(kTakesFocus).toBool();
}

TPage::TPage(const TCataloguePage& record, QWidget* parent) : TSurface(parent), record_(record)
{
    setObjectName(ToQString(record.Name));
    // Assistive technology names the page after its tab.
    setAccessibleName(ToQString(record.TabCaption));
}

TPage* BuildPage(const TCataloguePage& record, const TClickDispatcher& dispatch, QWidget* parent,
                 const TScale& scale)
{
    auto* page = new TPage(record, parent);
    page->SetScale(scale);
    BuildElements(record.Elements, page, dispatch, record.Enabled);
    if (!record.Enabled)
        RefuseInput(page);
    return page;
}

}  // namespace zelvanor
