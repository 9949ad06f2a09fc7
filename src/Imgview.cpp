/*
 * Builds the viewer window: the constructor registers it in the global Form2, sizes it by the
 * given scale and places it at the unscaled kPosition. Closing it hides it, and ShowFromButton
 * shows a hidden viewer, without activating it if it was minimised.
 */
#include "Imgview.h"

#include <QCloseEvent>

#include "toolkit/font.h"

namespace zelvanor {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : TForm2(ScreenScale(), parent) {}

TForm2::TForm2(const TScale& scale, QWidget* parent) : TSurface(parent)
{
    Form2 = this;
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Просмотр"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(UiFont(scale.WindowFontPixels));
    SetScale(scale);
    AddPicture(ViewerImage());
    resize(scale.Size(kClientSize));
    move(kPosition);  // the screen position is not scaled
}

TForm2::~TForm2()
{
    // Cleared only while it still points here, so a newer viewer's registration is not undone.
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::ShowFromButton(QWidget*)
{
    if (isVisible())
        return;
    if (windowState() & Qt::WindowMinimized) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        return;
    }
    show();
    raise();
    activateWindow();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // Closing only hides: place, size and window state are kept.
    event->ignore();
    hide();
}

}  // namespace zelvanor
