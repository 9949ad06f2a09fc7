#include "platform/qtinternals.h"

#include <QVariant>
#include <QWindow>

namespace zelvanor::qtinternals {
namespace {

constexpr char kShowWithoutActivating[] = "_q_showWithoutActivating";

}  // namespace

void SetShowWithoutActivating(QWindow& window, bool quiet)
{
    window.setProperty(kShowWithoutActivating, quiet);
}

bool ShowsWithoutActivating(const QWindow& window)
{
    return window.property(kShowWithoutActivating).toBool();
}

void SetUnfocusedSelectionColours(QPalette& palette, const QColor& background, const QColor& text)
{
    palette.setColor(QPalette::Inactive, QPalette::Highlight, background);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
}

}  // namespace zelvanor::qtinternals
