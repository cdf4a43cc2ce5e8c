// What a picture of part of the domain needs beyond the state it is drawn from.
// That state's result holds the fields evaluated anew over the visible rectangle
// (its extent); the frame stays the one the whole domain is fitted to, and the
// layered problem's stream function is traced over the runs of rows of one layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/layer_discharge.h"
#include "model/world_rect.h"

namespace quorlan {

struct PictureWindow {
  WorldRect domain;  // the whole domain the visible rectangle lies in
  // Layered problem: the layer of each row of the result (1 top, 2 middle,
  // 3 bottom), and the top of layers 1, 2 and 3 (the domain's top, then the two
  // interfaces). Empty for the other problems.
  std::vector<int8_t> rowLayers;
  std::array<double, 3> layerTops{};
  // Layered problem with streamlines of equal discharge: the whole picture's
  // levels, which the view of a part keeps.
  DischargeLevels dischargeLevels;
};

}  // namespace quorlan
