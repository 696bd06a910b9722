// The folders the program and the tools search for thesauri, and the file a
// thesaurus argument means.
#include "thesaurus/thesaurus_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace thesaurus {
namespace {

namespace fs = std::filesystem;

class ThesaurusFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("brakvel_thesaurus_folders_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    // program/ holds a German and an old English one; installed/ the default,
    // a second German (hidden) and a French; user/ a private one. A folder
    // named like a thesaurus and a file of another kind are no thesauri.
    for (const char* file : {"program/de_DE.tdb", "program/notes.txt", "installed/default.tdb",
                             "installed/de_DE.tdb", "installed/fr_FR.tdb", "user/mine.tdb"}) {
      fs::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << file;
    }
    fs::create_directories(root_ / "user" / "folder.tdb");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<fs::path> Folders() const {
    return {root_ / "program", root_ / "installed", root_ / "missing", root_ / "user"};
  }

  fs::path root_;
};

TEST_F(ThesaurusFolders, ListsByFolderThenNameAndEarlierNamesHideLaterOnes) {
  std::vector<std::string> names;
  std::vector<fs::path> paths;
  for (const FoundThesaurus& found : FindThesauri(Folders())) {
    names.push_back(found.name);
    paths.push_back(found.path);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"de_DE", "default", "fr_FR", "mine"}));
  EXPECT_EQ(paths[0], root_ / "program" / "de_DE.tdb");
  EXPECT_EQ(paths[1], root_ / "installed" / "default.tdb");
}

TEST_F(ThesaurusFolders, ResolvesPathsNamesAndLanguages) {
  const fs::path program = root_ / "program";
  const fs::path installed = root_ / "installed";
  // The default thesaurus tells its language only from inside the file.
  const LanguageOf language = [&](const fs::path& path) {
    return path.filename() == "default.tdb" ? std::string("en_US") : std::string();
  };
  const std::string given_path = (root_ / "user" / "mine.tdb").string();
  struct Case {
    std::string argument;
    std::optional<fs::path> file;
  } const cases[] = {
      {given_path, given_path},              // an existing file, as given
      {"de_DE", program / "de_DE.tdb"},      // the first folder's wins
      {"de_DE.tdb", program / "de_DE.tdb"},  // with its extension
      {"default", installed / "default.tdb"},
      {"fr", installed / "fr_FR.tdb"},    // a language by the name
      {"en", installed / "default.tdb"},  // a language by the file
      {"de_AT", std::nullopt},            // no fallback across countries
      {"d", std::nullopt},                // a language is whole
      {"folder", std::nullopt},           // a folder is no thesaurus
      {"notes", std::nullopt},
      {(root_ / "gone" / "de_DE").string(), std::nullopt},  // a path is not looked up
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveThesaurus(c.argument, Folders(), language), c.file) << c.argument;
  }
  EXPECT_EQ(ResolveThesaurus("en", Folders()), std::nullopt) << "without a language reader";
}

TEST_F(ThesaurusFolders, SearchBesideTheProgramThenInTheUsersDataFolder) {
  EXPECT_EQ(DataThesaurusFolders("/opt/brakvel/bin", "/home/u/.local/share"),
            (std::vector<fs::path>{"/opt/brakvel/share/brakvel-rewriter/thesauri",
                                   "/home/u/.local/share/brakvel-rewriter/thesauri"}));
  EXPECT_EQ(DataThesaurusFolders("/usr/bin", ""),
            (std::vector<fs::path>{"/usr/share/brakvel-rewriter/thesauri"}));

  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const std::string saved = saved_data != nullptr ? saved_data : "";
  ::setenv("HOME", "/home/u", 1);
  struct Case {
    const char* xdg_data_home;  // nullptr: unset
    fs::path home;
  } const cases[] = {
      {nullptr, "/home/u/.local/share"},
      {"/data", "/data"},
      {"relative/data", "/home/u/.local/share"},  // ignored, as the XDG rules say
      {"", "/home/u/.local/share"},
  };
  for (const Case& c : cases) {
    if (c.xdg_data_home != nullptr) {
      ::setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(UserDataHome(), c.home) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
  }
  if (saved_data != nullptr) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace thesaurus
