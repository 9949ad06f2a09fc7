/*
 * Sets the private window property Qt's xcb platform reads at each show to keep the activation
 * where it is.
 */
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

}  // namespace zelvanor::qtinternals
