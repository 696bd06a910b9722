/*
 * Keeps field and index definitions in the order they were added, finds them by name with a linear
 * search, and splits lists of names into trimmed parts.
 */
#include "talcdb/dataset/definitions.h"

#include "talcdb/storage/definitions.h"

namespace talcdb {

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, std::int32_t size,
                           bool required) {
  TFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  // Count() is read before the push, so the first definition gets 1 and a number is the index plus
  // one.
  def.FieldNo = Count() + 1;
  items_.push_back(def);
  return items_.back();
}

int TFieldDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields,
                           IndexOptions options) {
  items_.push_back({name, fields, options});
  return items_.back();
}

int TIndexDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SplitNames(const std::string& names, char sep) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // An end of list just after a separator gives one more, empty part, which is dropped. " a ;;b"
  // split at ";" has the parts " a ", "" and "b" and returns "a" and "b".
  while (start <= names.size()) {
    std::size_t end = names.find(sep, start);
    if (end == std::string::npos) end = names.size();
    std::string part = names.substr(start, end - start);
    const auto first = part.find_first_not_of(" \t");
    const auto last = part.find_last_not_of(" \t");
    if (first != std::string::npos) result.push_back(part.substr(first, last - first + 1));
    start = end + 1;
  }
  return result;
}

}  // namespace talcdb
