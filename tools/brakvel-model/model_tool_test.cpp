// brakvel-model end to end: a download from a stand-in hub found through
// HF_ENDPOINT into the cache under HF_HOME, and ranking with a model folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/file_hash.h"
#include "model/testing/local_hub.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kTinyBert = fs::path(BRAKVEL_SOURCE_DIR) / "model/testdata/tiny-bert";

struct ToolRun {
  int status;
  std::string output;
};

// Runs the tool through the shell with input piped to its stdin. The input is printf's format
// inside single quotes, so "y\\n" in C++ reaches the tool as y and a newline, and it must hold no
// single quote or percent sign. Stderr is merged into the output, so error messages can be checked
// as well.
ToolRun RunTool(const std::string& arguments, const std::string& input = "") {
  const std::string command =
      std::string("printf '") + input + "' | " + BRAKVEL_MODEL_EXE + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A pipeline's status is that of its last command, here the tool and not printf.
  return {WEXITSTATUS(status), output};
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Walks one model through its life in the cache: declined, not found, downloaded, located, used.
// The order matters, as each step relies on what the one before left on disk.
TEST(ModelTool, FetchesIntoTheCacheTheEnvironmentNames) {
  model::LocalHub hub;
  model::LocalHub::Model tiny;
  tiny.commit = "89abcdef0123456789abcdef0123456789abcdef";
  tiny.licence = "mit";
  for (const char* name : {"config.json", "model.safetensors", "vocab.txt"}) {
    tiny.files[name] = {ReadAll(kTinyBert / name), model::Sha256OfFile(kTinyBert / name),
                        std::string(name) == "model.safetensors"};
  }
  hub.AddModel("test/tiny", tiny);
  const fs::path home = fs::path(::testing::TempDir()) / "model-tool-home";
  // A cache left by an earlier run would make the "not downloaded yet" check fail.
  fs::remove_all(home);
  ::setenv("HF_ENDPOINT", hub.endpoint().c_str(), 1);
  ::setenv("HF_HOME", home.c_str(), 1);
  ::unsetenv("HF_HUB_CACHE");
  ::unsetenv("HF_HUB_OFFLINE");

  const ToolRun declined = RunTool("fetch test/tiny", "n\\n");
  EXPECT_EQ(declined.status, 1);
  EXPECT_THAT(declined.output, HasSubstr("test/tiny (licence: mit): 3 files"));
  EXPECT_THAT(declined.output, HasSubstr("Not downloaded."));
  // Describing the model may contact the hub, but a refusal must leave no snapshot behind.
  EXPECT_FALSE(fs::exists(home / "hub/models--test--tiny/snapshots"));

  const ToolRun where_before = RunTool("where test/tiny");
  EXPECT_EQ(where_before.status, 1);
  EXPECT_THAT(where_before.output, HasSubstr("not downloaded yet"));

  const ToolRun fetched = RunTool("fetch test/tiny", "y\\n");
  EXPECT_EQ(fetched.status, 0) << fetched.output;
  // The slash of the model's name becomes "--" in the cache, and the commit names the snapshot's
  // folder.
  const std::string snapshot = (home / "hub/models--test--tiny/snapshots" / tiny.commit).string();
  EXPECT_THAT(fetched.output, HasSubstr(snapshot));

  const ToolRun where = RunTool("where test/tiny");
  EXPECT_EQ(where.status, 0);
  // Compared whole, unlike the other outputs: where prints the path and a newline and nothing
  // else, so scripts can use it directly.
  EXPECT_EQ(where.output, snapshot + "\n");

  // Names the model instead of giving a folder, so it has to be found in the cache just filled.
  const ToolRun fit = RunTool(
      "fit --model test/tiny --sentence 'the bright boy' --word bright "
      "clever river --propose 3");
  EXPECT_EQ(fit.status, 0) << fit.output;
  EXPECT_THAT(fit.output, HasSubstr("clever"));
  EXPECT_THAT(fit.output, HasSubstr("(proposed)"));

  ::setenv("HF_HUB_OFFLINE", "1", 1);
  // With --yes no prompt can cause the status 1, and the message has to name the variable
  // responsible.
  const ToolRun offline = RunTool("fetch --yes test/other");
  EXPECT_EQ(offline.status, 1);
  EXPECT_THAT(offline.output, HasSubstr("HF_HUB_OFFLINE"));
  ::unsetenv("HF_HUB_OFFLINE");
  ::unsetenv("HF_ENDPOINT");
  ::unsetenv("HF_HOME");
  fs::remove_all(home);
}

// Needs no hub, since the model is given as a folder. It also separates the two failures: 1 when
// the command line parses but the request cannot be met, 2 when it does not parse.
TEST(ModelTool, RanksWithAModelFolderAndRefusesWrongInput) {
  const ToolRun fit = RunTool("fit --model " + kTinyBert.string() +
                              " --sentence 'a bank of the river' --word bank shore lender");
  EXPECT_EQ(fit.status, 0) << fit.output;
  EXPECT_THAT(fit.output, HasSubstr("shore"));
  EXPECT_THAT(fit.output, HasSubstr("lender"));

  const ToolRun missing =
      RunTool("fit --model " + kTinyBert.string() + " --sentence 'a bank' --word river shore");
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.output, HasSubstr("the word is not in the sentence"));

  const ToolRun not_a_model = RunTool("fit --model /nonexistent/../x --sentence s --word s t");
  EXPECT_EQ(not_a_model.status, 1);
  EXPECT_THAT(not_a_model.output, HasSubstr("neither a model folder nor a model's name"));

  // The first lacks the required --model, the second a subcommand; both stop before any model is
  // looked for.
  EXPECT_EQ(RunTool("fit --sentence s --word s").status, 2);
  EXPECT_EQ(RunTool("").status, 2);
}

}  // namespace
