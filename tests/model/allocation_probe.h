// Watches the largest single allocation made through operator new, so that tests
// can show that a hostile file does not make the reader allocate what its size
// cannot justify.
#pragma once

#include <cstddef>

namespace quorlan::testing {

class LargestAllocation {
 public:
  LargestAllocation();   // starts watching
  ~LargestAllocation();  // stops
  std::size_t bytes() const;
};

}  // namespace quorlan::testing
