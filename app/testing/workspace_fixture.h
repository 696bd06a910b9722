// A workspace over four MemoryEditors, a ScriptedPlatform and a thesaurus
// that records what it is asked, in fresh program, data and launch folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/memory_editor.h"
#include "app/recovery_slot.h"
#include "app/testing/scripted_platform.h"
#include "app/testing/temp_folder.h"
#include "app/workspace.h"

namespace app::testing {

// Opens only files that exist; records each open in the platform's log.
class RecordingThesaurus : public thesaurus::ThesaurusAccess {
 public:
  explicit RecordingThesaurus(std::vector<std::string>& log) : log_(log) {}
  void Open(const std::string& path, const std::string& table) override {
    log_.push_back("open thesaurus " + path + " " + table);
    open_ = false;
    if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing " + path);
    open_ = true;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool FindByValues(const std::string&) override { return false; }
  std::string Synonyms() override { return {}; }

 private:
  std::vector<std::string>& log_;
  bool open_ = false;
};

class WorkspaceTest : public ::testing::Test {
 protected:
  TempFolder program, data, launch, out;
  FocusDomain focus;
  MemoryEditor article{&focus}, synonyms{&focus}, variations{&focus}, result{&focus};
  ScriptedPlatform platform;
  RecordingThesaurus thesaurus{platform.log};
  std::unique_ptr<Workspace> ws;
  std::vector<std::filesystem::path> old_drafts;  // where an earlier temp.rew may be

  // The state folder (recovery files) is a subfolder that does not exist yet.
  std::filesystem::path StateFolder() const { return data / "brakvel-rewriter"; }

  void Make(std::filesystem::path program_folder = {}) {
    if (program_folder.empty()) program_folder = program.path();
    ws = std::make_unique<Workspace>(
        WorkspaceEditors{article, synonyms, variations, result}, platform, thesaurus,
        WorkspaceFolders{program_folder, StateFolder(), launch.path(), {}, old_drafts});
  }
  // A recovery file as a window that ended without closing leaves it.
  std::filesystem::path LeaveOrphan(const std::string& bytes, const std::string& project = {}) {
    RecoverySlot slot;
    slot.Claim(StateFolder());
    slot.SetProject(project);
    slot.Write(bytes);
    std::filesystem::path path = slot.Path();
    slot.Release(false);
    return path;
  }
  void StartAndShow() {
    Make();
    ws->Start();
    ws->Shown();
  }

  // The background colour of each character of an editor, as a string of
  // 'x' (highlighted) and '.' (not). Read from the document, so no selection
  // change (which would move the caret's variation handling) is raised.
  static std::string Highlights(const MemoryEditor& editor) {
    std::string marks;
    for (std::size_t i = 0; i < editor.Document().Size(); ++i)
      marks += editor.Document().FormatAt(i).highlight == kNoHighlight ? '.' : 'x';
    return marks;
  }

  // A click of the left button at `position`, press and release.
  static void Click(MemoryEditor& editor, int position) {
    editor.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, position});
    editor.MouseUp({MouseButton::kLeft, 0, 0, 0, position});
  }

  static void Colour(MemoryEditor& editor, int start, int length, Color color) {
    editor.Select(start, length);
    editor.SetSelColor(color);
    editor.Select(0, 0);
  }
};

}  // namespace app::testing
