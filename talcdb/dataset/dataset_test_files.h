// Test support for the component layer: thesaurus-shaped database files
// written through table storage in a scratch folder, a scripted login
// handler, and a helper that pins the message of a database error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dataproc/data_pipeline.h"
#include "dataproc/database_error.h"
#include "talcdb/dataset/platform.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/test_files.h"
#include "talcdb/storage/table_io.h"
#include "talcdb/storage/test_database.h"

namespace talcdb::testing {

struct TWordRow {
  std::string word;
  std::string synonyms;
};

struct TThesaurusShape {
  bool withIndex = true;
  std::uint8_t indexOptions = 0;  // TTDIndexOptions of index "index"
  std::int32_t wordSize = 128;
  TOptionsBlock options;  // compression and encryption
  std::string password;   // keys the cipher while writing
  // The key record of a file keyed by Argon2id; none keys it the legacy way.
  std::optional<TKeyRecord> key;
  // How texts are held and ordered; none writes a legacy (Windows-1252) file.
  std::optional<TExtensionRecord> extension;
};

inline TThesaurusShape Shape(bool withIndex, std::uint8_t indexOptions) {
  TThesaurusShape shape;
  shape.withIndex = withIndex;
  shape.indexOptions = indexOptions;
  return shape;
}

inline const std::vector<TFieldEntry>& ThesaurusFields(std::int32_t wordSize) {
  static std::vector<TFieldEntry> fields;
  fields = {{"words", ftString, wordSize, false}, {"synonyms", ftMemo, 0, false}};
  return fields;
}

// Writes table "table" (words, synonyms, index "index" on words) with rows.
inline void WriteThesaurus(const std::string& path, const std::vector<TWordRow>& rows,
                           const TThesaurusShape& shape = {}) {
  TDatabaseDesign design;
  design.options = shape.options;
  design.extension = shape.extension;
  design.key = shape.key;
  const std::vector<TFieldEntry> fields = ThesaurusFields(shape.wordSize);
  std::vector<TIndexEntry> indexes;
  if (shape.withIndex) indexes.push_back({"index", shape.indexOptions, {0}, 0, 0});
  design.tables.push_back({"table", fields, indexes});
  CreateDatabaseFile(path, design);
  TTalcDBFileIO file;
  file.Open(path, mtDisk, false, false);
  if (!shape.password.empty()) {
    EXPECT_TRUE(file.CheckPassword(shape.password));
  }
  {
    TTalcTableIO table(file, "table");
    table.Open();
    for (const TWordRow& row : rows) {
      TTestRecord record(fields);
      record.SetText(0, row.word).SetBlob(1, row.synonyms);
      table.AppendRecord(record.Buffers(), false);
    }
    table.Close();
  }
  file.Flush();
  file.Close();
}

inline TOptionsBlock EncryptedOptions(const std::string& cipher, std::uint8_t mode,
                                      const std::string& password, bool compressed) {
  TOptionsBlock options;
  options.SetCompression(compressed, "ZLIB");
  options.SetEncryption(true, cipher, mode);
  options.SetPasswordCheck(dataproc::PasswordCheckText(password));
  return options;
}

// A login handler that answers from a script and records what it was asked.
class TScriptedLogin {
 public:
  // answers: one per call; an empty optional means "Cancel".
  explicit TScriptedLogin(std::vector<std::optional<std::string>> answers)
      : answers_(std::move(answers)) {
    previous_ = SetLoginHandler([this](const std::string& name, dataproc::TSecret& password) {
      asked.push_back(name);
      if (answers_.empty() || !answers_.front()) {
        if (!answers_.empty()) answers_.erase(answers_.begin());
        return false;
      }
      password.Assign(*answers_.front());
      answers_.erase(answers_.begin());
      return true;
    });
  }
  ~TScriptedLogin() { SetLoginHandler(previous_); }

  std::vector<std::string> asked;

 private:
  std::vector<std::optional<std::string>> answers_;
  TLoginHandler previous_;
};

}  // namespace talcdb::testing
