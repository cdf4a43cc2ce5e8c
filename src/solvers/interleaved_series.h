// Sums several nodes' series side by side. Each node rounds its partial sums to
// single precision after every term, a chain of dependent operations; running a
// few independent chains together lets the processor overlap them. Every node still
// performs exactly its own operations in its own order.
#pragma once

namespace quorlan {

// Calls node[q].step(t) for t = 0, 1, ... until it returns false (the node's series
// stopped) or t reaches `terms`. beforeTerm(t) runs before any node takes term t.
template <int Lanes, typename Node, typename BeforeTerm>
void sumInterleaved(int terms, Node* nodes, BeforeTerm&& beforeTerm) {
  bool active[Lanes];
#pragma GCC unroll 8
  for (int q = 0; q < Lanes; ++q) active[q] = true;
  int live = Lanes;
  for (int t = 0; t < terms && live > 0; ++t) {
    beforeTerm(t);
#pragma GCC unroll 8
    for (int q = 0; q < Lanes; ++q) {
      if (active[q] && !nodes[q].step(t)) {
        active[q] = false;
        --live;
      }
    }
  }
}

// Groups the rows [begin, end) into runs of Lanes (the rest one by one) and sums
// each group with sumInterleaved; makeNode(j) builds the node of row j and
// finish(j, node) stores its result.
template <int Lanes, typename MakeNode, typename Finish, typename BeforeTerm>
void sumRowsInterleaved(int begin, int end, int terms, MakeNode&& makeNode, Finish&& finish,
                        BeforeTerm&& beforeTerm) {
  using Node = decltype(makeNode(begin));
  int j = begin;
  for (; j + Lanes <= end; j += Lanes) {
    Node nodes[Lanes] = {};
#pragma GCC unroll 8
    for (int q = 0; q < Lanes; ++q) nodes[q] = makeNode(j + q);
    sumInterleaved<Lanes>(terms, nodes, beforeTerm);
#pragma GCC unroll 8
    for (int q = 0; q < Lanes; ++q) finish(j + q, nodes[q]);
  }
  for (; j < end; ++j) {
    Node node = makeNode(j);
    sumInterleaved<1>(terms, &node, beforeTerm);
    finish(j, node);
  }
}

}  // namespace quorlan
