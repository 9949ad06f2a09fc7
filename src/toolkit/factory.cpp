#include "toolkit/factory.h"

#include <QEvent>

#include "toolkit/button.h"
#include "toolkit/groupbox.h"
#include "toolkit/textblock.h"
#include "toolkit/textview.h"

namespace zelvanor {
namespace {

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
            box->setProperty("takesFocus", true);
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
        child->setProperty("takesFocus", false);
    }
}

}  // namespace

TPage::TPage(const TCataloguePage& record, QWidget* parent) : TSurface(parent), record_(record)
{
    setObjectName(QString::fromLatin1(record.Name.data(), qsizetype(record.Name.size())));
    // Assistive technology names the page after its tab.
    setAccessibleName(QString::fromUtf8(record.TabCaption.data(), qsizetype(record.TabCaption.size())));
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
