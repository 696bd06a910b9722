// Test support: a scratch folder, a small database schema and a helper that
// pins the type and exact message of a database error.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dataproc/database_error.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"

namespace talcdb::testing {

class TScratchDir {
 public:
  explicit TScratchDir(const std::string& parent = "/tmp") {
    std::string pattern = parent + "/talcdb-test-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Table "table" (words String 128, synonyms Memo, index "index" on words)
// and table "notes" (id AutoInc, body Memo, no index).
inline TDatabaseDesign SmallDesign() {
  TDatabaseDesign design;
  design.tables.push_back({"table",
                           {{"words", ftString, 128, false}, {"synonyms", ftMemo, 0, false}},
                           {{"index", 0, {0}, 0, 0}}});
  design.tables.push_back({"notes", {{"id", ftAutoInc, 0, false}, {"body", ftMemo, 0, false}}, {}});
  return design;
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The message of the database error that action raises; "" when it raises
// none (any other exception fails the test).
inline std::string DatabaseErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const dataproc::EDatabaseError& e) {
    return e.what();
  }
  return "";
}

}  // namespace talcdb::testing
