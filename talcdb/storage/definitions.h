// Definition collections: what a table header declares (fields, indexes) and
// what a database directory lists (tables).
//
// A collection owns its items. Names need not be unique; IndexOf finds the
// first item whose name equals a text without regard to letter case (the
// engine's collation). An item added without a name gets a provisional one
// ("TalcF1", "TalcI2", ...: five letters of its class name and its
// collection identifier + 1) until table storage sets the stored name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talcdb {

// TTDIndexOptions: bits of the options byte of an index entry (stored in files).
enum TTDIndexOption : std::uint8_t {
  tiPrimary = 1 << 0,
  tiUnique = 1 << 1,
  tiDescending = 1 << 2,
  tiCaseInsensitive = 1 << 3,
};
using TTDIndexOptions = std::uint8_t;

struct TTalcTableDef {
  std::string Name;
  int ID = 0;
  std::int32_t TableIndex = 0;
};

struct TTalcFieldDef {
  std::string Name;
  int ID = 0;
  std::uint8_t FieldType = 0;
  std::int32_t FieldSize = 0;
  bool ExemptFromProcessing = false;
  // Copies name, type, size and exemption (not the identifier).
  void Assign(const TTalcFieldDef& source);
};

struct TTalcIndexDef {
  std::string Name;
  int ID = 0;
  TTDIndexOptions Options = 0;
  std::vector<std::int32_t> FieldIndexes;  // key field numbers, most significant first
  // Copies name, options and key field numbers (not the identifier).
  void Assign(const TTalcIndexDef& source);
  bool Has(TTDIndexOption option) const { return (Options & option) != 0; }
};

template <typename TItem>
class TTalcDefCollection {
 public:
  // provisionalPrefix: the name given to an unnamed item, before its number.
  explicit TTalcDefCollection(std::string provisionalPrefix)
      : prefix_(std::move(provisionalPrefix)) {}

  int Count() const { return static_cast<int>(items_.size()); }
  TItem& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TItem& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  TItem& Add(std::string name = {}) {
    auto item = std::make_unique<TItem>();
    item->ID = nextId_++;
    item->Name =
        name.empty() && !prefix_.empty() ? prefix_ + std::to_string(item->ID + 1) : std::move(name);
    items_.push_back(std::move(item));
    return *items_.back();
  }
  void Clear() { items_.clear(); }
  // First item whose name equals name without regard to case; -1 when none.
  int IndexOf(std::string_view name) const;

 private:
  std::string prefix_;
  std::vector<std::unique_ptr<TItem>> items_;
  int nextId_ = 0;
};

class TTalcFieldDefs : public TTalcDefCollection<TTalcFieldDef> {
 public:
  TTalcFieldDefs() : TTalcDefCollection("TalcF") {}
};

class TTalcIndexDefs : public TTalcDefCollection<TTalcIndexDef> {
 public:
  TTalcIndexDefs() : TTalcDefCollection("TalcI") {}
};

class TTalcTableDefs : public TTalcDefCollection<TTalcTableDef> {
 public:
  TTalcTableDefs() : TTalcDefCollection("") {}
};

bool SameName(std::string_view a, std::string_view b);

template <typename TItem>
int TTalcDefCollection<TItem>::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i]->Name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace talcdb
