/*
 * Reads the text form of a database schema, one statement per line, into a TDatabaseDesign. Parse
 * splits each line into words and Statement picks the method for the first word, which checks the
 * words and adds to the design. The methods share the words of the current line, its number for
 * error messages, and the design built so far. Order matters: fields and indexes go to the table
 * named last, and an index can use only fields already declared. The first error throws, so no
 * partial design is returned.
 */
#include "tools/talcdb/schema.h"

#include <strings.h>

#include <charconv>
#include <sstream>
#include <utility>
#include <vector>

#include "dataproc/module_registry.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/layout.h"
#include "tools/talcdb/collation_name.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

// The form of a field line, which a wrong one is told.
constexpr char kFieldForm[] = "field NAME TYPE [SIZE] [exempt]";

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

class TSchemaParser {
 public:
  TDatabaseDesign Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      // Counted before blank lines and comments are skipped, so a message names the line as an
      // editor shows it.
      ++lineNumber_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream in(line);
      words_.clear();
      for (std::string w; in >> w;) words_.push_back(w);
      // A '#' starts a comment only at the first word of a line; further on it is part of an
      // ordinary word.
      if (words_.empty() || words_[0][0] == '#') continue;
      Statement();
    }
    if (design_.tables.empty()) Fail(kMsgSchemaNoTable);
    // New files record their texts' form: UTF-8 and "root" unless told.
    TExtensionRecord& extension = Extension();
    // Done after the last line because "option encoding" and "option collation" may stand
    // anywhere, and the version has to belong to the collation finally chosen.
    extension.collatorVersion = CollationFor(extension).Version();
    return design_;
  }

 private:
  // Formats the message first and then puts it into the one that carries the line number. As it
  // never returns, callers need no code after it, and Mode can end with it without returning a
  // value.
  template <typename... Args>
  [[noreturn]] void Fail(fmt::format_string<Args...> pattern, Args&&... args) const {
    throw TToolError(fmt::format(kMsgSchemaLine, lineNumber_,
                                 fmt::format(pattern, std::forward<Args>(args)...)));
  }

  void Statement() {
    const std::string& keyword = words_[0];
    if (Same(keyword, "table")) return Table();
    if (Same(keyword, "field")) return Field();
    if (Same(keyword, "index")) return Index();
    if (Same(keyword, "option")) return Option();
    Fail(kMsgUnknownStatement, keyword);
  }

  void Count(std::size_t least, std::size_t most, const char* form) const {
    if (words_.size() < least || words_.size() > most) Fail(kMsgExpectedForm, form);
  }

  // The reference points into a vector, so it holds only until the next table is added; callers
  // use it within one statement.
  TTableDesign& CurrentTable() {
    if (design_.tables.empty()) Fail(kMsgTableFirst);
    return design_.tables.back();
  }

  // The limit is in bytes, one less than kNameSize, so a name with letters outside ASCII reaches
  // it with fewer characters.
  void Name(const std::string& name) const {
    if (name.size() > layout::kNameSize - 1) Fail(kMsgNameTooLong, name, layout::kNameSize - 1);
  }

  void Table() {
    Count(2, 2, "table NAME");
    Name(words_[1]);
    // Names that differ only in case count as the same table, as they do for fields.
    for (const TTableDesign& t : design_.tables) {
      if (strcasecmp(t.name.c_str(), words_[1].c_str()) == 0) Fail(kMsgTableTwice, words_[1]);
    }
    if (design_.tables.size() == layout::kMaxTables) Fail(kMsgTooManyTables, layout::kMaxTables);
    design_.tables.push_back({words_[1], {}, {}});
  }

  void Field() {
    Count(3, 5, kFieldForm);
    TTableDesign& table = CurrentTable();
    TFieldEntry field;
    field.name = words_[1];
    Name(field.name);
    if (FieldNumber(table, field.name) >= 0) Fail(kMsgFieldTwice, field.name);
    const int type = FieldTypeFromName(words_[2].c_str());
    if (type < 0 || !IsStorableType(type)) Fail(kMsgNotStorableType, words_[2]);
    field.type = static_cast<std::uint8_t>(type);
    std::size_t next = 3;
    // The size is optional, so the fourth word is taken as one unless it is "exempt". "field words
    // String 128 exempt" uses all five words; "field n Integer exempt" has no size.
    if (next < words_.size() && !Same(words_[next], "exempt")) {
      const std::string& size = words_[next++];
      const auto [p, ec] = std::from_chars(size.data(), size.data() + size.size(), field.size);
      // The number must fill the whole word and be at least 1: "12x" stops at the x and is
      // refused, as are "0" and a number too large for the size's type.
      if (ec != std::errc() || p != size.data() + size.size() || field.size < 1) {
        Fail(kMsgBadSize, size);
      }
    }
    if (next < words_.size()) {
      // "exempt" has to be the last word, so "exempt 128" is refused.
      if (!Same(words_[next], "exempt") || next + 1 != words_.size())
        Fail(kMsgExpectedForm, kFieldForm);
      field.exempt = true;
    }
    // Catches a text type with no size given; other types may leave it out.
    if (IsTextType(field.type) && field.size < 1) Fail(kMsgFieldNeedsSize, words_[2]);
    if (table.fields.size() == layout::kMaxFields) Fail(kMsgTooManyFields, layout::kMaxFields);
    table.fields.push_back(field);
  }

  // Compares without regard to case and gives the 0-based position, or -1, which Field needs to
  // see for a new name and Index takes as an error.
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
    // The key fields are a single word, so no spaces may follow the commas. Their order is kept as
    // the order of the key, and "a,,b" fails at the empty name in the middle.
    for (std::string name; std::getline(fields, name, ',');) {
      const int f = FieldNumber(table, name);
      if (f < 0) Fail(kMsgNoSuchField, table.name, name);
      index.keyFields.push_back(f);
    }
    if (index.keyFields.empty()) Fail(kMsgNoKeyField);
    if (index.keyFields.size() > layout::kMaxKeyFields)
      Fail(kMsgTooManyKeyFields, layout::kMaxKeyFields);
    // The numbers are bit positions, not masks, hence the shift below. The options may come in any
    // order, and naming one twice changes nothing.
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
      if (!known) Fail(kMsgUnknownIndexOption, words_[w]);
    }
    if (table.indexes.size() == layout::kMaxIndexes) Fail(kMsgTooManyIndexes, layout::kMaxIndexes);
    table.indexes.push_back(index);
  }

  void Option() {
    // The count is tested first because a lone "option" has no second word; it falls through to
    // the message at the end that lists the forms.
    if (words_.size() >= 2 && Same(words_[1], "compress")) {
      Count(3, 3, "option compress MODULE");
      // Looked up while parsing, so a module this program does not have is reported with its line
      // number. The same holds for the encryption module.
      if (dataproc::CompressModules().IndexOf(words_[2]) < 0) Fail(kMsgNoCompressModule, words_[2]);
      design_.options.SetCompression(true, words_[2]);
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "encrypt")) {
      Count(4, 4, "option encrypt MODULE MODE");
      if (dataproc::EncryptModules().IndexOf(words_[2]) < 0) Fail(kMsgNoEncryptModule, words_[2]);
      design_.options.SetEncryption(true, words_[2], Mode(words_[3]));
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "encoding")) {
      Count(3, 3, "option encoding UTF-8|Windows-1252");
      const std::optional<TTextEncoding> encoding = TextEncodingOf(words_[2]);
      if (!encoding) Fail(kMsgUnknownTextEncoding, words_[2]);
      Extension().encoding = *encoding;
      return;
    }
    if (words_.size() >= 2 && Same(words_[1], "collation")) {
      Count(3, 3, "option collation NAME");
      const std::optional<std::string> name = CollationName(words_[2]);
      if (!name) Fail(kMsgUnknownCollationName, words_[2]);
      Extension().collation = *name;
      return;
    }
    Fail(kMsgExpectedForm,
         "option compress MODULE, option encrypt MODULE MODE, option encoding NAME or "
         "option collation NAME");
  }

  // Creates the record on first use and returns the same one afterwards, so encoding and collation
  // can be set in either order without one resetting the other.
  TExtensionRecord& Extension() {
    if (!design_.extension) design_.extension = TExtensionRecord{};
    return *design_.extension;
  }

  std::uint8_t Mode(const std::string& word) const {
    // The position in this list is the number kept for the mode, so the order must not change.
    // "cbc" and "1" both give 1.
    const char* names[] = {"FeedbackXor", "CBC", "CFB8", "OFB8", "ECB"};
    for (int m = 0; m < 5; ++m) {
      if (Same(word, names[m]) || word == std::to_string(m)) return static_cast<std::uint8_t>(m);
    }
    Fail(kMsgUnknownCipherMode, word);
  }

  TDatabaseDesign design_;
  std::vector<std::string> words_;
  int lineNumber_ = 0;
};

}  // namespace

// Each call has a parser of its own, so no tables or line numbers carry over from an earlier
// schema.
TDatabaseDesign ParseSchema(const std::string& text) { return TSchemaParser().Parse(text); }

}  // namespace talcdb::tool
