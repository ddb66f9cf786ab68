// The list rows' pool: rows made once and reused, shown and hidden against
// the previous listing, never past the capacity.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "widgets/RowPool.h"

namespace {

// The toggle count lets a test prove that an untouched row received no callback, which the shown
// flag alone cannot tell.
struct Row {
  explicit Row(int id) : m_nId(id) {}
  int m_nId;
  bool m_bShown = false;
  int m_nToggles = 0;
};

class RowPoolTest : public ::testing::Test {
 protected:
  // A listing of n rows as the lists do it: get each row, then show the range.
  void List(size_t n) {
    // Rows are fetched before the range is shown because ShowRange is held to the rows already
    // made. A failed ASSERT here leaves List, not the calling test.
    for (size_t k = 0; k < n; ++k) ASSERT_NE(Get(k), nullptr);
    m_Pool.ShowRange(n, [](Row& r, bool on) {
      EXPECT_NE(r.m_bShown, on) << "a row is only shown or hidden when its state changes";
      r.m_bShown = on;
      ++r.m_nToggles;
    });
  }
  Row* Get(size_t k) {
    // The factory's counter gives the row its id and also records how many rows were made, so
    // reuse shows up as a number that stays put.
    return m_Pool.Get(k, [&] { return std::make_unique<Row>(m_nMade++); });
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (size_t k = 0; k < m_Pool.Made(); ++k) out.push_back(m_Pool.At(k)->m_bShown);
    return out;
  }

  RowPool<Row> m_Pool{5};
  int m_nMade = 0;
};

TEST_F(RowPoolTest, FirstListingShowsFromRowZero) {
  EXPECT_EQ(m_Pool.Count(), 0u);
  List(3);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(m_Pool.Count(), 3u);
}

TEST_F(RowPoolTest, ListingsReuseRowsAndToggleOnlyTheDifference) {
  List(4);
  Row* first = m_Pool.At(0);
  List(2);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false}));
  List(0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  List(3);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(m_Pool.At(0), first) << "rows are reused, not made again";
  EXPECT_EQ(m_nMade, 4);
  // Row 3 is shown by List(4) and hidden by List(2). List(0) and List(3) leave it hidden, hence
  // two toggles.
  EXPECT_EQ(m_Pool.At(3)->m_nToggles, 2);
}

TEST_F(RowPoolTest, CapacityBoundsGetAndShowRange) {
  for (size_t k = 0; k < 5; ++k) EXPECT_NE(Get(k), nullptr);
  EXPECT_EQ(Get(5), nullptr);
  EXPECT_EQ(Get(80), nullptr);
  EXPECT_EQ(m_Pool.Made(), 5u);
  int calls = 0;
  // Get alone shows nothing, so all five rows are still hidden and asking for nine gives five
  // callbacks.
  m_Pool.ShowRange(9, [&](Row&, bool) { ++calls; });
  EXPECT_EQ(m_Pool.Count(), 5u) << "held to the rows made";
  EXPECT_EQ(calls, 5);
  m_Pool.Release();
  EXPECT_EQ(m_Pool.Made(), 0u);
  EXPECT_EQ(m_Pool.Count(), 0u);
}

}  // namespace
