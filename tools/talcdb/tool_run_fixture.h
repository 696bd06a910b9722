// A test fixture that runs the built talcdb program in a scratch folder of
// its own and captures its exit status, standard output and standard error.
// TALCDB_EXE is the program's path, given by the build.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct TRun {
  int status = -1;
  std::string out, err;
};

class TalcdbRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talcdb-tool-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the program with the arguments (quoted by the caller where needed),
  // without a terminal, so that nobody can be asked for a password.
  TRun Run(const std::string& arguments) const {
    const std::string command = std::string("setsid -w ") + TALCDB_EXE + " " + arguments + " >" +
                                Path("out") + " 2>" + Path("err") + " </dev/null";
    TRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Read(Path("out"));
    run.err = Read(Path("err"));
    return run;
  }

  std::string dir_;
};
