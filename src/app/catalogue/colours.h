// Named colours of the page data. clGreen, clMaroon, clLime and clBlue are
// fixed RGB values (FixedRgb); the rest are the desktop's system colours,
// resolved when something is drawn.
#pragma once

#include <optional>

namespace zelvanor {

enum class TColour {
    clWindowText,
    clGreen,
    clMaroon,
    clLime,
    clBlue,
    clBtnFace,
    clWindow,
    clHotLight,
    clBtnHighlight,
    clBtnShadow,
    clInfoBk,
    clInfoText,
};

struct TRgb {
    int Red, Green, Blue;
    friend constexpr bool operator==(TRgb, TRgb) = default;
};

// The RGB value of a fixed colour; none for a system colour.
constexpr std::optional<TRgb> FixedRgb(TColour colour)
{
    switch (colour) {
    case TColour::clGreen: return TRgb{0, 128, 0};
    case TColour::clMaroon: return TRgb{128, 0, 0};
    case TColour::clLime: return TRgb{0, 255, 0};
    case TColour::clBlue: return TRgb{0, 0, 255};
    default: return std::nullopt;
    }
}

}  // namespace zelvanor
