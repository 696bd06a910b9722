// The chunked order list reads and places entries exactly as a flat list
// does, across chunk splits, from empty and from a list handed to it.
#include "talcdb/storage/chunked_entry_list.h"

#include <gtest/gtest.h>

#include <random>

namespace talcdb {
namespace {

TEntryList Ascending(int n) {
  TEntryList list;
  for (int k = 0; k < n; ++k) list.push_back({100 + k, k});
  return list;
}

TEST(ChunkedEntryList, InsertsAndReadsAsAFlatList) {
  struct TCase {
    const char* name;
    int initial;  // entries handed to it
    int inserts;
    int where;  // 0: random, 1: at the front, 2: at the end
  };
  const TCase cases[] = {
      {"random into empty", 0, 5000, 0},
      {"random into many", 3000, 3000, 0},
      {"always at the front", 10, 2500, 1},
      {"always at the end", 1, 2500, 2},
  };
  for (const TCase& c : cases) {
    TEntryList flat = Ascending(c.initial);
    TChunkedEntryList chunked(flat);
    std::mt19937 random(5);
    for (int k = 0; k < c.inserts; ++k) {
      std::size_t at = c.where == 1 ? 0 : flat.size();
      if (c.where == 0) at = random() % (flat.size() + 1);
      const TListEntry entry{-k, c.initial + k};
      flat.insert(flat.begin() + static_cast<std::ptrdiff_t>(at), entry);
      chunked.insert(at, entry);
      ASSERT_EQ(chunked.size(), flat.size()) << c.name;
      // Spot reads around the insertion and at both ends.
      for (const std::size_t i : {at, at > 0 ? at - 1 : at, std::size_t{0}, flat.size() - 1})
        ASSERT_EQ(chunked[i], flat[i]) << c.name << " at " << i;
      ASSERT_EQ(chunked.back(), flat.back()) << c.name;
    }
    TEntryList out = Ascending(3);  // replaced, not added to
    chunked.Flatten(out);
    EXPECT_TRUE(out == flat) << c.name;
    for (std::size_t i = 0; i < flat.size(); ++i) ASSERT_EQ(chunked[i], flat[i]) << c.name;
  }
}

}  // namespace
}  // namespace talcdb
