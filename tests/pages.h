// The list positions of the pages the suites turn to by name.
#pragma once

namespace zelvanor::testing {

inline constexpr int kEmif10_1k = 2;    // TabSheet3, takes no input
inline constexpr int kTk65600b = 8;     // TabSheet9, its text blocks take input
inline constexpr int kEmif07 = 9;       // TabSheet10
inline constexpr int kAbout = 10;       // TabSheet100

}  // namespace zelvanor::testing
