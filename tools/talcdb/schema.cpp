#include "tools/talcdb/schema.h"

#include <strings.h>

#include <charconv>
#include <sstream>
#include <vector>

#include "dataproc/module_registry.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/layout.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

class TSchemaParser {
 public:
  TDatabaseDesign Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNumber_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream in(line);
      words_.clear();
      for (std::string w; in >> w;) words_.push_back(w);
      if (words_.empty() || words_[0][0] == '#') continue;
      Statement();
    }
    if (design_.tables.empty()) Fail("the schema defines no table");
    // New files record their texts' form: UTF-8 and "root" unless told.
    TExtensionRecord& extension = Extension();
    extension.collatorVersion = CollationFor(extension).Version();
    return design_;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw TToolError("schema line " + std::to_string(lineNumber_) + ": " + what);
  }

  void Statement() {
    const std::string& keyword = words_[0];
    if (Same(keyword, "table")) return Table();
    if (Same(keyword, "field")) return Field();
    if (Same(keyword, "index")) return Index();
    if (Same(keyword, "option")) return Option();
    Fail("unknown statement '" + keyword + "' (table, field, index or option)");
  }

  void Count(std::size_t least, std::size_t most, const char* form) const {
    if (words_.size() < least || words_.size() > most) Fail(std::string("expected ") + form);
  }

  TTableDesign& CurrentTable() {
    if (design_.tables.empty()) Fail("a table line must come first");
    return design_.tables.back();
  }

  void Name(const std::string& name) const {
    if (name.size() > layout::kNameSize - 1)
      Fail("name '" + name + "' is longer than 32 characters");
  }

  void Table() {
    Count(2, 2, "table NAME");
    Name(words_[1]);
    for (const TTableDesign& t : design_.tables) {
      if (strcasecmp(t.name.c_str(), words_[1].c_str()) == 0)
        Fail("table '" + words_[1] + "' is defined twice");
    }
    if (design_.tables.size() == layout::kMaxTables) Fail("a database has at most 256 tables");
    design_.tables.push_back({words_[1], {}, {}});
  }

  void Field() {
    Count(3, 5, "field NAME TYPE [SIZE] [exempt]");
    TTableDesign& table = CurrentTable();
    TFieldEntry field;
    field.name = words_[1];
    Name(field.name);
    if (FieldNumber(table, field.name) >= 0) Fail("field '" + field.name + "' is defined twice");
    const int type = FieldTypeFromName(words_[2].c_str());
    if (type < 0 || !IsStorableType(type))
      Fail("'" + words_[2] + "' is not a field type that can be stored");
    field.type = static_cast<std::uint8_t>(type);
    std::size_t next = 3;
    if (next < words_.size() && !Same(words_[next], "exempt")) {
      const std::string& size = words_[next++];
      const auto [p, ec] = std::from_chars(size.data(), size.data() + size.size(), field.size);
      if (ec != std::errc() || p != size.data() + size.size() || field.size < 1) {
        Fail("size '" + size + "' is not a number of 1 or more");
      }
    }
    if (next < words_.size()) {
      if (!Same(words_[next], "exempt") || next + 1 != words_.size())
        Fail("expected field NAME TYPE [SIZE] [exempt]");
      field.exempt = true;
    }
    if (IsTextType(field.type) && field.size < 1) Fail("a " + words_[2] + " field needs a size");
    if (table.fields.size() == layout::kMaxFields) Fail("a table has at most 96 fields");
    table.fields.push_back(field);
  }

  static int FieldNumber(const TTableDesign& table, const std::string& name) {
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
      if (strcasecmp(table.fields[f].name.c_str(), name.c_str()) == 0) return static_cast<int>(f);
    }
    return -1;
  }

  void Index() {
    Count(3, 7, "index NAME FIELD[,FIELD...] [primary] [unique] [descending] [caseinsensitive]");
    TTableDesign& table = CurrentTable();
    TIndexEntry index;
    index.name = words_[1];
    Name(index.name);
    std::istringstream fields(words_[2]);
    for (std::string name; std::getline(fields, name, ',');) {
      const int f = FieldNumber(table, name);
      if (f < 0) Fail("table '" + table.name + "' has no field '" + name + "'");
      index.keyFields.push_back(f);
    }
    if (index.keyFields.empty()) Fail("an index needs a key field");
    if (index.keyFields.size() > layout::kMaxKeyFields) Fail("an index has at most 8 key fields");
    const std::pair<const char*, int> options[] = {
        {"primary", layout::kTiPrimaryBit},
        {"unique", layout::kTiUniqueBit},
        {"descending", layout::kTiDescendingBit},
        {"caseinsensitive", layout::kTiCaseInsensitiveBit}};
    for (std::size_t w = 3; w < words_.size(); ++w) {
      bool known = false;
      for (const auto& [word, bit] : options) {
        if (Same(words_[w], word))
          index.options |= static_cast<std::uint8_t>(1 << bit), known = true;
      }
      if (!known) Fail("unknown index option '" + words_[w] + "'");
    }
    if (table.indexes.size() == layout::kMaxIndexes) Fail("a table has at most 8 indexes");
    table.indexes.push_back(index);
  }

  void Option() {
    if (words_.size() >= 2 && Same(words_[1], "compress")) {
      Count(3, 3, "option compress MODULE");
      if (dataproc::CompressModules().IndexOf(words_[2]) < 0)
        Fail("no compression module '" + words_[2] + "'");
      design_.options.SetCompression(true, words_[2]);
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "encrypt")) {
      Count(4, 4, "option encrypt MODULE MODE");
      if (dataproc::EncryptModules().IndexOf(words_[2]) < 0)
        Fail("no encryption module '" + words_[2] + "'");
      design_.options.SetEncryption(true, words_[2], Mode(words_[3]));
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "encoding")) {
      Count(3, 3, "option encoding UTF-8|Windows-1252");
      const std::optional<TTextEncoding> encoding = TextEncodingOf(words_[2]);
      if (!encoding) Fail("unknown text encoding '" + words_[2] + "' (UTF-8 or Windows-1252)");
      Extension().encoding = *encoding;
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "collation")) {
      Count(3, 3, "option collation NAME");
      if (!ValidCollationName(words_[2]) || !CollationFor(words_[2], TTextEncoding::kUtf8).Known())
        Fail("unknown collation '" + words_[2] + "' (an ICU locale name such as root or de_DE)");
      Extension().collation = words_[2];
      return;
    }
    Fail(
        "expected option compress MODULE, option encrypt MODULE MODE, option encoding NAME or "
        "option collation NAME");
  }

  TExtensionRecord& Extension() {
    if (!design_.extension) design_.extension = TExtensionRecord{};
    return *design_.extension;
  }

  std::uint8_t Mode(const std::string& word) const {
    const char* names[] = {"FeedbackXor", "CBC", "CFB8", "OFB8", "ECB"};
    for (int m = 0; m < 5; ++m) {
      if (Same(word, names[m]) || word == std::to_string(m)) return static_cast<std::uint8_t>(m);
    }
    Fail("unknown cipher mode '" + word + "' (0 to 4, FeedbackXor, CBC, CFB8, OFB8 or ECB)");
  }

  TDatabaseDesign design_;
  std::vector<std::string> words_;
  int lineNumber_ = 0;
};

}  // namespace

TDatabaseDesign ParseSchema(const std::string& text) { return TSchemaParser().Parse(text); }

}  // namespace talcdb::tool
