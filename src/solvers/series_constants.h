// Single-precision constants derived from kSinglePi that the multiple flow systems
// series is defined with (each the float nearest to the product).
#pragma once

namespace quorlan::series {

inline constexpr float kTwoPi = 6.283185f;               // 6.28318500518798828
inline constexpr float kPiSquared = 9.869603f;           // 9.86960315704345703
inline constexpr float kOneOverPiSquared = 0.10132119f;  // 0.101321190595626831
inline constexpr int kMultipleFlowTerms = 99;            // k = 1 to 99

}  // namespace quorlan::series
