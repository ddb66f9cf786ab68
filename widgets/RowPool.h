#pragma once
// The rows of a list screen, made on first need and reused by every later
// listing: a listing asks for rows 0..n-1, then ShowRange(n) hides the rows
// the previous listing used beyond n and shows the ones it did not.
#include <cstddef>
#include <memory>
#include <vector>

template <class Row>
class RowPool {
 public:
  explicit RowPool(size_t capacity) : m_nCapacity(capacity) {}

  size_t Capacity() const { return m_nCapacity; }
  // Rows in use after the last ShowRange.
  size_t Count() const { return m_nCount; }
  // Rows made so far.
  size_t Made() const { return m_Rows.size(); }

  // Row k, made with `make()` (a std::unique_ptr<Row>) when it does not exist
  // yet; null at or past the capacity.
  template <class Make>
  Row* Get(size_t k, Make&& make) {
    if (k >= m_nCapacity) return nullptr;
    while (m_Rows.size() <= k) m_Rows.push_back(make());
    return m_Rows[k].get();
  }
  // Row k if it was made, else null.
  Row* At(size_t k) const { return k < m_Rows.size() ? m_Rows[k].get() : nullptr; }

  // `show(row, on)` for the rows whose state changes: rows [n, previous)
  // go, rows [previous, n) come back. n is held to the rows made.
  template <class Show>
  void ShowRange(size_t n, Show&& show) {
    if (n > m_Rows.size()) n = m_Rows.size();
    for (size_t k = n; k < m_nCount; ++k) show(*m_Rows[k], false);
    for (size_t k = m_nCount; k < n; ++k) show(*m_Rows[k], true);
    m_nCount = n;
  }

  // Every row, for a pass over them all.
  template <class Fn>
  void ForEach(Fn&& fn) {
    for (auto& r : m_Rows) fn(*r);
  }
  void Release() {
    m_Rows.clear();
    m_nCount = 0;
  }

 private:
  size_t m_nCapacity;
  size_t m_nCount = 0;
  std::vector<std::unique_ptr<Row>> m_Rows;
};
