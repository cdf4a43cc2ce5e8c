// The per-row tables of the series solutions for the rows of one block of a grid
// sweep: for every row and term, the factor of the head term and the factor of the
// stream-function term.
#pragma once

#include <cstddef>
#include <vector>

namespace quorlan {

class BlockRowTables {
 public:
  explicit BlockRowTables(int terms) : terms_(static_cast<size_t>(terms)) {}

  // Sizes the tables for rows [begin, end); rows are then addressed by their grid row.
  void beginBlock(int begin, int end) {
    begin_ = begin;
    head_.resize(static_cast<size_t>(end - begin) * terms_);
    psi_.resize(head_.size());
  }

  double* head(int row) { return &head_[offset(row)]; }
  double* psi(int row) { return &psi_[offset(row)]; }

  // Memory the tables of one row take, for the sweep's block size.
  size_t bytesPerRow() const { return 2 * terms_ * sizeof(double); }

 private:
  size_t offset(int row) const { return static_cast<size_t>(row - begin_) * terms_; }

  size_t terms_;
  int begin_ = 0;
  std::vector<double> head_;
  std::vector<double> psi_;
};

}  // namespace quorlan
