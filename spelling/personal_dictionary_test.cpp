/*
 * Checks loading, appending and the default path. The file tests each work in their own folder
 * under the system's temporary folder, named after process and test, which is removed before and
 * after them; the path test touches only environment variables and restores them on leaving.
 */
#include "spelling/personal_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace spelling {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PersonalDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("personal-dictionary-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(PersonalDictionaryTest, WordsAreKeptAcrossRuns) {
  const std::filesystem::path path = folder_ / "deep" / "words.txt";
  EXPECT_THAT(PersonalDictionary(path).Load(), IsEmpty());  // no file yet
  PersonalDictionary(path).Add("Brakvel");
  PersonalDictionary(path).Add("TalcDB’s");
  PersonalDictionary(path).Add("Brakvel");
  EXPECT_THAT(PersonalDictionary(path).Load(), ElementsAre("Brakvel", "TalcDB’s"));
}

TEST_F(PersonalDictionaryTest, ALineCutShortStaysAWordAndTheNextGoesOnItsOwnLine) {
  std::filesystem::create_directories(folder_);
  const std::filesystem::path path = folder_ / "words.txt";
  // Three cases in one file: a CRLF line, an empty line to be skipped, and a last word with no
  // line break. Add must write a break before third, or the two would be read as seconthird.
  std::ofstream(path, std::ios::binary) << "first\r\n\nsecon";
  PersonalDictionary dictionary(path);
  dictionary.Add("third");
  EXPECT_THAT(dictionary.Load(), ElementsAre("first", "secon", "third"));
}

TEST_F(PersonalDictionaryTest, RefusesWhatIsNoWordAndSaysWhereItCannotWrite) {
  std::filesystem::create_directories(folder_);
  PersonalDictionary dictionary(folder_ / "words.txt");
  EXPECT_THROW(dictionary.Add(""), std::invalid_argument);
  EXPECT_THROW(dictionary.Add("two\nlines"), std::invalid_argument);
  // A folder where the file should be.
  std::filesystem::create_directories(folder_ / "taken");
  // A folder cannot be opened for appending, so the error is raised even when the tests run as
  // root, whom file permissions would not stop.
  PersonalDictionary blocked(folder_ / "taken");
  try {
    blocked.Add("word");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot add to the personal dictionary " + (folder_ / "taken").string());
  }
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because setenv may make the pointer from getenv invalid.
    if (const char* old = std::getenv(name)) old_ = old;
    // Tells a variable that was unset from one that was empty, so the destructor can put back
    // either state.
    had_ = std::getenv(name) != nullptr;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(PersonalDictionaryPath, FollowsXdgDataHome) {
  ScopedEnv home("HOME", "/home/writer");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(PersonalDictionary::DefaultPath(),
              "/data/home/brakvel-rewriter/personal-dictionary.txt");
  }
  ScopedEnv xdg("XDG_DATA_HOME", "relative");  // not absolute: ignored
  EXPECT_EQ(PersonalDictionary::DefaultPath(),
            "/home/writer/.local/share/brakvel-rewriter/personal-dictionary.txt");
}

}  // namespace
}  // namespace spelling
