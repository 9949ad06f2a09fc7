#include "toolkit/widgets/hintwindow.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/qtinternals.h"
#include "toolkit/look/colours.h"
#include "toolkit/look/font.h"

namespace zelvanor {

namespace {

// A one-pixel border, then two pixels of space around the text.
constexpr int kBorder = 1;
constexpr int kPadding = 2;

}  // namespace

// The hint never takes the pointer: the element below it decides the
// pointer's shape and gets the clicks (on X11 the window's input shape is
// empty). It asks for the flags Qt's xcb backend adds to every tooltip
// window itself, so that Qt keeps the window that has the empty input
// shape (qtinternals.h).
THintWindow::THintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | qtinternals::kToolTipFlagsXcbAdds |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      textFont_(UiFont())
{
    setObjectName(QStringLiteral("HintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont_);
}

QSize THintWindow::SizeFor(const QString& text, const QFont& font)
{
    const int inset = 2 * (kBorder + kPadding);
    return QSize(QFontMetrics(font).horizontalAdvance(text) + inset, LineMetricsOf(font).Height + inset);
}

QSize THintWindow::SizeFor(const QString& text)
{
    return SizeFor(text, UiFont());
}

void THintWindow::SetTextFont(const QFont& font)
{
    if (font == textFont_)
        return;
    textFont_ = font;
    setFont(font);
    resize(SizeFor(text_, textFont_));
    update();
}

void THintWindow::SetText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    resize(SizeFor(text, textFont_));
    update();
}

void THintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = ColourOf(QPalette::ToolTipText);
    painter.fillRect(rect(), ColourOf(QPalette::ToolTipBase));
    painter.setPen(ink);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(textFont_);
    const int inset = kBorder + kPadding;
    painter.drawText(QRect(inset, inset, width() - 2 * inset, LineMetricsOf(textFont_).Height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

}  // namespace zelvanor
