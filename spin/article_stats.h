// ArticleStats: what an article's markup amounts to before it is rewritten:
// how many groups it has, how deeply they nest, and how many different copies
// the rewriter can make of it, for the whole article and for each group.
//
// It reads the groups as the rewriter does (GroupForest): markers that do not
// pair are plain text and count for nothing. Copies are counted as choice
// paths through the groups:
//   - an option's count is the product of the counts of the groups in it
//     (1 without groups);
//   - a group's count is the sum of its options' counts, and 1 for a group
//     without options, which always turns into nothing;
//   - the article's count is the product of its top-level groups' counts
//     (1 without groups).
// An option is a non-empty piece of the group between separators once the
// groups inside it are resolved, as the rewriter takes it: a piece that holds
// only groups without options is empty and is no option. Options with the same
// text count separately, as they do when the rewriter draws.
//
// Measuring costs one pass over the article, like one rewrite. One object
// serves any number of articles and keeps its buffers between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "spin/big_unsigned.h"
#include "spin/group_forest.h"
#include "spin/marker_set.h"

namespace spin {

class ArticleStats {
 public:
  // One group: the index of its Open in Forest().Opens() identifies it.
  struct Group {
    std::int32_t options = 0;
    std::int32_t depth = 0;  // 1 for a top-level group
    BigUnsigned copies;
  };

  void Measure(std::string_view text, const TMarkerSet& markers);

  std::int64_t Groups() const { return groups_; }
  std::int64_t Nested() const { return nested_; }    // groups inside another group
  std::int32_t Deepest() const { return deepest_; }  // 0 without groups
  const BigUnsigned& Copies() const { return copies_; }

  // The innermost group whose markers stand at or around byte `offset`, as an
  // index into Forest().Opens(); -1 when there is none.
  std::int32_t GroupAt(std::size_t offset) const;
  // A group's figures; `id` is a group's index, as GroupAt gives it.
  const Group& GroupInfo(std::int32_t id) const { return info_[static_cast<std::size_t>(id)]; }
  const GroupForest& Forest() const { return forest_; }

 private:
  // Multiplies counts, gathering small factors in one word before they
  // touch a large product.
  struct Product {
    std::uint64_t pending = 1;
    bool large = false;  // whether `value` holds factors too
    BigUnsigned value;

    void Times(const BigUnsigned& factor) {
      std::uint64_t product;
      if (factor.FitsIn64() && !__builtin_mul_overflow(pending, factor.Low64(), &product)) {
        pending = product;
        return;
      }
      if (!large) {
        value = 1;
        large = true;
      }
      if (factor.FitsIn64()) {
        value *= pending;
        pending = factor.Low64();
      } else {
        value *= factor;
      }
    }
    // The product; the builder starts again from 1.
    BigUnsigned Take() {
      BigUnsigned result = pending;
      if (large) {
        result = std::move(value *= pending);
        large = false;
      }
      pending = 1;
      return result;
    }
    void Reset() {
      pending = 1;
      large = false;
    }
  };
  // A group whose Close has not been reached yet in the walk.
  struct Frame {
    std::int32_t id = 0;
    std::int32_t done = 0;  // the article up to here is accounted for
    BigUnsigned sum;        // counts of the options finished so far
    Product piece;          // the groups of the piece being read
    bool pieceHasText = false;
    std::int32_t options = 0;
  };

  void ReadUpTo(Frame& frame, std::int32_t end);
  void EndPiece(Frame& frame);
  void FinishInnermost();

  std::string_view text_;
  char separator_ = 0;
  GroupForest forest_;
  std::vector<Group> info_;
  std::vector<Frame> frames_;  // frames_[0..depth_) are in use; the rest keep their buffers
  std::size_t depth_ = 0;
  Product article_;
  std::int64_t groups_ = 0;
  std::int64_t nested_ = 0;
  std::int32_t deepest_ = 0;
  BigUnsigned copies_ = 1;
};

}  // namespace spin
