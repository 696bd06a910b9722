// Workspace: the state of the main window and every handler that runs on it.
//
// One Workspace holds the process-wide state of the program (flags, the
// saved-text snapshot, the target span, the view state of the flat controls;
// the marker set, the chosen spans and the random generator are the spin
// engine's process-wide state) and runs the
// start-up, the automatic save, the page bar, the project commands with the
// save prompt, the output of rewritten copies and the search box. It works
// over four RichEditors (article editor, synonym view, variation panel,
// result view), a Platform for everything else on the desktop, and a
// ThesaurusAccess. It never shows anything itself: the front end shows the
// editors and View(), and is told through Platform::ViewChanged what to
// refresh.
//
// Using it from a front end:
//   1. Create the four editors, a Platform and a ThesaurusAccess; they must
//      outlive the Workspace. The constructor takes over the editors' event
//      handlers (OnChange, OnSelectionChange, key, mouse and protect events of
//      the article editor, the variation panel and the result view): let the
//      editors raise them and do not assign them afterwards. It also gives
//      every editor the platform's clipboard, so the editors' own cut, copy
//      and paste (the context menus) go through the desktop clipboard.
//   2. Call Start() when the main window is created, Shown() when it is
//      first shown, OnTimer(id) when a platform timer fires. Before the
//      window closes by any means (the window manager, a key, the session's
//      end), ask QueryClose() whether it may; call Close() when it does
//      close. A window
//      that paints before the thesaurus is read starts with
//      DefaultThesaurus::kOpenWhenNeeded and calls OpenDefaultThesaurus()
//      after its first paint.
//   3. Forward the controls: page bar labels to ShowEditPage ... ShowAboutPage,
//      buttons and links to the command of the same name, text changes of the
//      flat edit boxes to SetSearchText / SetNameBoxText / SetCountBoxText
//      (filter count-box keys with CountBoxAcceptsKey), check boxes to their
//      setters, F3 released anywhere to WindowKeyUp, the close zone of the
//      window-buttons picture to CloseZoneClicked.
//   4. After a ViewChanged notification, read View() and show it. Updating a
//      control from View() must not be forwarded back as a user change.
//
// Errors: every public handler catches what its body throws and ends there,
// showing nothing and undoing nothing; flags it had set stay set until the
// next key release in the article editor. Ask and SaveCopies are the
// algorithms under the handlers and throw.
//
// Single-threaded: everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/recovery_slot.h"
#include "app/rewritten_copies.h"
#include "app/rich_editor.h"
#include "app/sense_view.h"
#include "spin/caret_scan.h"
#include "thesaurus/thesaurus_access.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/word_candidates.h"

namespace app {

// The alternatives the synonym view shows for the article's word under the
// caret, with the text around it: what a context model ranks.
struct SynonymsInPlace {
  std::uint64_t lookup = 0;  // which lookup showed them
  std::string text;          // the article's text around the word
  std::size_t begin = 0;     // the word's bytes in text
  std::size_t end = 0;
  std::vector<std::string> alternatives;  // as the view shows them

  bool operator==(const SynonymsInPlace&) const = default;
};

// Auto-spin whose ranking takes long (a context model's, run on a worker
// by the front end), in two steps: the lookups give the places to rank,
// the rankings come back to be put in (Workspace::BeginAutoSpin).
struct AutoSpinJob {
  struct Place {
    std::size_t begin = 0;  // the span its alternatives replace, in text
    std::size_t end = 0;
    std::vector<std::string> alternatives;
    // With proposals: the model's own words may join this place's (put
    // through thesaurus::ProposalGuard with these candidates, every sense
    // of the word among them), as brakvel-spin --auto --model does.
    bool proposable = false;
    thesaurus::WordCandidates candidates;
  };
  std::string text;  // the article as the lookups read it
  int sel_start = 0;
  int sel_length = 0;
  int thesaurus_index = -1;
  int marker_style = 0;
  bool proposals = false;       // the lookups as auto-spin with a model's own words makes them
  std::string language;         // the thesaurus' ("en", "de", ...), for the guard
  double minSimilarity = 0.35;  // the guard's: the cosine that vouches for a proposal
  std::vector<Place> places;    // to rank, in the order of the lookups
};

// One place of an AutoSpinJob ranked: the model's own words proposed for
// it (all it proposed, before the guard, with each one's embedding cosine
// to the word, which the guard reads), and the indices to offer, best
// first, into the place's alternatives followed by the proposals the guard
// keeps.
struct RankedPlace {
  std::vector<std::size_t> order;
  std::vector<std::string> proposed;
  std::vector<double> similarities;
};

// A context model's own word for the word under the caret (see
// Workspace::ShowSynonymsByFit).
struct ProposedWord {
  std::string word;
  double fit = 0;         // on the scale of the thesaurus' alternatives' fits
  double similarity = 0;  // its embedding cosine to the word, in [-1, 1]
};

// Which of a word's alternatives the view shows first: what auto-spin would
// offer first for the word there. alternatives: indices into the shown
// alternatives that auto-spin may offer (those in the word's form), in the
// thesaurus' order; proposals: indices into the proposals the guard kept,
// in their order. Returns the place, in the two lists one after the other,
// of the first alternative; nullopt when auto-spin would offer none.
using FirstPlace = std::function<std::optional<std::size_t>(
    const std::vector<std::size_t>& alternatives, const std::vector<std::size_t>& proposals)>;

// The folders a workspace works with, known to the program at launch.
struct WorkspaceFolders {
  std::filesystem::path program;  // folder of the executable
  std::filesystem::path state;    // the user's state folder: every window's
                                  // recovery file (app/recovery_slot.h)
  std::filesystem::path launch;   // working directory at launch ("text.txt")
  // Further folders of thesauri, searched after `program` in this order (the
  // installed data folder, then the user's); a name found earlier wins.
  std::vector<std::filesystem::path> thesauri;
  // Where earlier versions kept their one automatic save, "temp.rew" (the
  // program's folder, else the user's data folder): a draft found there is
  // moved among the recovery files and offered back.
  std::vector<std::filesystem::path> old_drafts;
};

struct WorkspaceEditors {
  RichEditor& article;     // "articleEditor"
  RichEditor& synonyms;    // "synonymView", read-only
  RichEditor& variations;  // "variationsEditor"
  RichEditor& result;      // "rewriteView"
};

enum class Page { kEdit, kRewrite, kAbout };

// Answer of Ask(): the prompt's answer, or kNotAsked when the article had
// not changed. A prompt closed without an answer counts as kNo.
enum class AskAnswer { kNotAsked, kYes, kNo, kCancel };

// Re-entrancy guards against the events that the program's own edits raise.
struct WorkspaceFlags {
  bool busy = false;        // the program is changing an editor
  bool mouse_down = false;  // a mouse button is down in the article editor
  int drag_tag = 0;         // 1 while the mouse moves with a button held
  bool typing = false;      // a key is being typed in the article editor
  bool multiline_mode = false;
  bool options_shown = false;
};

// What the front end shows besides the editors.
struct WorkspaceView {
  Page page = Page::kEdit;  // also the active page-bar label
  // Option panel: visible when flags.options_shown.
  bool show_as_list = false;          // "show synonyms as a list"
  bool show_nearest = false;          // "show nearest word"
  bool show_selection = false;        // "show selection"
  bool ctrl_sentence = true;          // "hold CTRL to select sentence"
  bool alt_clause = true;             // "hold ALT   to select till comma"
  std::vector<std::string> thesauri;  // names without ".tdb"
  int thesaurus_index = -1;
  int marker_style = 0;
  // Save panel of the Rewrite page.
  bool save_panel_visible = false;
  std::string save_link_caption = "Save and close dialog";
  std::string name_box = "Article_";
  std::string count_box = "20";
  std::string difference_box;  // "differ by at least N %": empty for no minimum
  // Search box.
  std::string search_text;
  bool whole_word = false;
  bool match_case = false;
  std::string replace_text;
  int search_matches = 0;  // matches in the article
  int search_current = 0;  // 1-based: the match F3 selected last; 0 for none
  // What went wrong with the last command that failed, in a short plain
  // sentence; empty once a later command of the same kind succeeds, or what
  // a command that reports (a save of copies, auto-spin) did.
  std::string message;
};

// The span of the article a variation is put in place of (end exclusive).
using TargetSpan = spin::TargetSpan;

class Workspace {
 public:
  static constexpr int kAutoSaveIntervalMs = 10000;
  static constexpr int kSavedCaptionMs = 600;
  static constexpr Color kHighlightColor = Rgb(0, 255, 0);
  static constexpr const char* kTemplateLine = "Insert a Variation Below This Line";
  static constexpr const char* kProductPageUrl = "https://brakvel.example/article-rewriter";
  static constexpr const char* kDemoVideoUrl = "https://brakvel.example/article-rewriter/demo";

  Workspace(WorkspaceEditors editors, Platform& platform, thesaurus::ThesaurusAccess& thesaurus,
            WorkspaceFolders folders);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // ---- Life cycle
  // When Start opens the default thesaurus: at once, or when it is first
  // needed, so that a window can be painted before the file is read.
  enum class DefaultThesaurus { kOpenNow, kOpenWhenNeeded };
  // The main window's start-up sequence.
  void Start(DefaultThesaurus when = DefaultThesaurus::kOpenNow);
  // Opens the default thesaurus Start left to open, unless a lookup, an
  // auto-spin or a switch of thesaurus has come first, and looks the text
  // under the caret up in it; the window calls it once it is painted.
  void OpenDefaultThesaurus();
  // First shown: offers back the recovery files of windows that no longer
  // run, focuses the article and starts the automatic save.
  void Shown();
  // Before the first showing: that showing restores `recovery_file` (a
  // window no longer running left it) as this window's article instead of
  // offering any.
  void RestoreOnShow(std::filesystem::path recovery_file) {
    restore_on_show_ = std::move(recovery_file);
  }
  void OnTimer(TimerId id);
  // Whether the window may close: asks to save a changed article; true
  // after "No" or a save that went through, false after "Cancel", a
  // cancelled save dialog or a save that failed. Once true, it stays true
  // without asking again.
  bool QueryClose();
  // Writes the automatic save now (the session is ending); false when it
  // could not be written, which the status line says.
  bool AutoSaveNow();
  // Any way of closing; idempotent. The recovery file goes only when there
  // is nothing to recover: the article is saved, or the writer said "No".
  void Close();

  // ---- Page bar and About links
  void ShowEditPage();
  void ShowRewritePage();
  void ToggleOptions();
  void ShowAboutPage();
  void OpenProductPage();
  void OpenDemoVideo();

  // ---- Projects
  void NewProject();
  void OpenProject();
  // Opens a file named on the command line or in the recent files, asking
  // first as OpenProject does.
  void OpenFile(const std::string& path);
  // Saves to the project's own .rew file; asks for a file the first time
  // (and for a project opened from a text file).
  void SaveProject();
  void SaveProjectAs();
  // The file the project was opened from or saved to; empty for none.
  const std::filesystem::path& ProjectPath() const { return project_path_; }
  // "*story.rew – Brakvel Article Rewriter": the file's name, marked while
  // the article has changes not saved.
  std::string WindowTitle() const;
  static constexpr const char* kProgramName = "Brakvel Article Rewriter";
  // Shows the save prompt when the article changed since it was last saved,
  // opened or started; "Yes" runs SaveProject before returning (and a save
  // that fails throws out of Ask, ending its caller). A prompt closed
  // without an answer (Escape, its window closed) is "Cancel".
  AskAnswer Ask();
  bool ArticleChanged() const;
  // The close zone of the window-buttons picture: asks, then closes the
  // main window through Platform::CloseMainWindow unless told not to.
  void CloseZoneClicked();

  // ---- Output of rewritten copies (Rewrite page)
  // "Rewrite article": a fresh rewrite of the article in the result view,
  // the chosen text of every top-level group blue.
  void RewriteArticle();
  void CopyToClipboard();
  void ToggleSavePanel();  // the "Save rewritten articles" button
  void SaveLinkClicked();  // the link label of the save panel
  void SetNameBoxText(const std::string& text);
  static constexpr int kMaxCopies = 100000;
  void SetCountBoxText(const std::string& text);       // cut to 6 characters
  void SetDifferenceBoxText(const std::string& text);  // cut to 3 characters
  // Whether the count and difference boxes accept a typed key: digits and Backspace.
  static bool CountBoxAcceptsKey(char key);
  // Writes up to `count` fresh rewrites of the article into `folder`, named
  // name + number + ".txt", each differing from every earlier one by at
  // least minDifference (0 to 1; fewer when no further copy can); throws
  // when a file cannot be written (the files written so far stay).
  SavedCopies SaveCopies(const std::string& folder, const std::string& name, int count,
                         double minDifference = 0.0);
  // How saved copies are checked for misspelt words (the front end's spell
  // check), asked once per save on this thread for a check that the save's
  // worker then calls; without it the save report says nothing of spelling.
  void SetCopySpelling(std::function<CopySpelling()> spelling) {
    copy_spelling_ = std::move(spelling);
  }
  // Runs after every thesaurus file opened (the default one, a switch), so
  // that what follows the thesaurus' language can follow it.
  void SetThesaurusOpened(std::function<void()> opened) { thesaurus_opened_ = std::move(opened); }
  // Told after every lookup the synonym view shows, so that a context model
  // may rank what it shows (SynonymsToRank, ShowSynonymsByFit).
  void SetSynonymsShown(std::function<void()> shown) { synonyms_shown_ = std::move(shown); }

  // ---- Search box and font size
  void SetSearchText(const std::string& text);  // runs the search
  void SetWholeWord(bool on);                   // runs the search
  void SetMatchCase(bool on);                   // runs the search
  // Find next (F3, Enter in the search box) or previous (Shift+F3): runs
  // the search and selects the article's next or previous match.
  void FindNext(bool backward);
  // Replace: the selected match is replaced and the next one selected (the
  // first press, with no match selected, finds one). Replace all: every
  // match at once, one undo step, the count in the status line.
  void SetReplaceText(const std::string& text);
  void ReplaceCurrent();
  void ReplaceAll();
  void SearchIconClicked();
  // F3 runs the search and selects the article's next match after the
  // caret, Shift+F3 the previous one; both go round at the ends.
  void WindowKeyUp(int key, ShiftState shift = 0);
  void RunSearch();
  void ChangeFontSize(int delta);

  // ---- Option check boxes.
  void SetShowAsList(bool on);
  void SetShowNearest(bool on);
  void SetShowSelection(bool on);
  void SetCtrlSentence(bool on);
  void SetAltClause(bool on);
  // The marker style selector: rewrites the article's markers (0..4).
  void SelectMarkerStyle(int index);
  // The style a window starts with (its settings), before any article is
  // in it: nothing to rewrite and no undo step.
  void StartWithMarkerStyle(int index);

  // ---- Thesaurus panel (workspace_synonyms.cpp). "show synonyms as a list"
  // re-formats the synonyms shown; "show nearest word" looks up again.
  // Choosing an item of the thesaurus list opens that file and looks the
  // variation panel's first line up in it; "Switch Thesaurus" chooses the
  // next item (the first after the last).
  void SelectThesaurus(int index);
  void SwitchThesaurus();

  // ---- Selection under the caret and variation editing
  // (workspace_caret.cpp, workspace_variation.cpp, workspace_synonyms.cpp)
  void InsertMultilineVariation();  // "Insert multiline variation"
  void ApplyToAll();                // "Apply to all"
  // "Auto-spin": every word of the selection (of the whole article when
  // nothing is selected) that the open thesaurus has synonyms for becomes a
  // group of the word and up to kAutoSpinSynonyms synonyms in the current
  // markers, coloured as a new group; one undo step. The status line tells
  // how many words were wrapped, or why none was.
  // Returns whether groups were put in.
  bool AutoSpin();
  static constexpr int kAutoSpinSynonyms = 3;
  // How auto-spin ranks each word's alternatives (a context model's);
  // none keeps the thesaurus' order.
  void SetAutoSpinRanking(thesaurus::AlternativeRanking ranking) {
    auto_spin_ranking_ = std::move(ranking);
  }
  static constexpr int kAutoSpinProgressEvery = 64;  // lookups between progress reports
  // Auto-spin with a ranking done elsewhere: BeginAutoSpin looks the words
  // up as AutoSpin does and returns the places a ranking must order
  // (nullopt when it already told why there is nothing to do);
  // FinishAutoSpin puts the groups in with one ranking per place (the
  // indices of the alternatives to offer, best first), as AutoSpin would
  // have with that ranking. It changes nothing, says so and returns false
  // when the article, its selection, the thesaurus or the markers changed
  // since the job began: a ranking is never applied to other text.
  // With proposals, the job's places carry what the guard over the
  // model's own words needs, and FinishAutoSpin takes RankedPlace results:
  // the guard runs again over the same proposals and cosines, so the
  // groups are those brakvel-spin --auto --model makes.
  std::optional<AutoSpinJob> BeginAutoSpin(bool proposals = false);
  bool FinishAutoSpin(const AutoSpinJob& job,
                      const std::vector<std::vector<std::size_t>>& rankings);
  bool FinishAutoSpin(const AutoSpinJob& job, const std::vector<RankedPlace>& ranked);
  // The ranking of a job was cancelled: says so (the article is as it was).
  void AutoSpinCancelled();
  void PasteIntoVariationPanel();  // the variation panel's "Paste"
  // "Select sentence" / "Select clause" (the context menu): the sentence
  // or the clause (up to the next comma) at the caret becomes the target,
  // as a Ctrl+click or an Alt+click (Ctrl+Shift+click) takes it.
  void TakeSentence(bool clause);
  // Looks word up and shows its synonyms (and headword) in the synonym view;
  // a closed thesaurus leaves the view as it was. Throws what the database
  // engine throws, ending the handler that called it.
  void ShowSynonyms(const std::string& word);
  Color CaretColour() const { return caret_colour_; }
  const std::vector<std::string>& MultilineOptions() const { return multiline_options_; }
  const std::vector<std::string>& SynonymList() const { return synonym_list_; }
  const std::string& Headword() const { return headword_; }
  // The senses of the word last looked up, where it stands in the article
  // when it is the word under the caret (word_candidates.h): each sense with
  // its part of speech and whether it fits the word there, the alternatives
  // by sense in the word's form (inflected false: dictionary form, to be
  // marked). Empty for a thesaurus without senses.
  const thesaurus::WordCandidates& SynonymSenses() const { return synonym_senses_; }
  // What the synonym view shows for the article's word under the caret, in
  // its text, for a ranking by fit (in the span the alternatives replace,
  // which may take a preceding "a"/"an"); nullopt when the view shows nothing or
  // the word looked up is not the article's word under the caret.
  std::optional<SynonymsInPlace> SynonymsToRank() const;
  // Shows the alternatives of `shown` best fit first (fits: one per
  // alternative; ties keep the thesaurus' order), by sense when the view is
  // by sense. Nothing changes, and false is returned, when the view or the
  // article moved on since `shown` was taken: a ranking is never applied to
  // another word or another text.
  // proposals: the context model's own words, each with its score on the
  // scale of fits and its embedding cosine to the word; with a view by
  // sense, those that pass the guard (thesaurus/proposal_guard.h, over the
  // word's senses) join the first sense shown, marked, in the order of
  // their scores among the others (none for a span of several words, as
  // auto-spin). first, when given, puts what it chooses first.
  bool ShowSynonymsByFit(const SynonymsInPlace& shown, const std::vector<double>& fits,
                         const std::vector<ProposedWord>& proposals = {},
                         const FirstPlace& first = {});

  // ---- State
  const WorkspaceFlags& Flags() const { return flags_; }
  const WorkspaceView& View() const { return view_; }
  const std::string& SavedText() const { return saved_text_; }
  const TargetSpan& Target() const { return target_; }
  const std::filesystem::path& ProgramFolder() const { return folders_.program; }
  // Where the automatic save goes; known after Start() (empty when the state
  // folder cannot be used).
  std::filesystem::path AutoSavePath() const { return recovery_.Path(); }
  // The format new typing in an empty article starts with (black).
  const CharFormat& ArticleDefaultFormat() const { return default_format_; }

 private:
  // Runs a handler body; an error ends it silently.
  void Handle(const std::function<void()>& body);
  // Makes style `index` current without touching the article (undo and redo
  // of a switch bring the article's markers back themselves).
  void ShowMarkerStyle(int index);
  void ShowMessage(const std::string& text);
  // Selects the article's next (or previous) search match.
  void MoveToMatch(bool backward);
  bool SelectionIsMatch() const;

  void BindEditorEvents();
  void ArticleMouseDown(const MouseEvent& event);
  void FillPanel(const std::string& taken);
  void ArticleMouseMove();
  void ArticleMouseUp();
  void ArticleKeyDown(int key);
  void ArticleKeyPress();
  void ArticleKeyUp();
  void ArticleContentChanged();
  void ArticleSelectionChanged();
  void VariationPanelChanged();
  void ResultMouseDown();
  // Thesaurus panel.
  void ShowSynonymView();
  void FindSynonymSenses(const std::string& word);
  void ShowSenseView();
  void ShowHeadword(const std::string& headword);
  void SynonymViewMouseUp(const MouseEvent& event);
  void SynonymViewKeyDown(int& key, ShiftState shift);
  bool TakeSynonymAt(int position);
  void OpenThesaurus(const std::string& path);
  // Variation editing.
  void ApplyVariation(const std::vector<std::string>& strings);
  std::string BuildGroup(bool capital) const;
  void ColourByNesting();
  std::vector<std::string> VariationPanelLines() const;
  // Auto-spin's lookups over the article or its selection, with ranking;
  // nullopt when told why not (cancelled, no thesaurus, unreadable).
  std::optional<spin::AutoSpinResult> AutoSpinLookups(
      const std::string& text, int selStart, int selLength,
      const thesaurus::AlternativeRanking& ranking,
      const thesaurus::ModelProposals& proposals = {});
  // Puts auto-spin's groups into the article as one undo step.
  void ApplyAutoSpin(const std::string& text, int selStart, int selLength,
                     const spin::AutoSpinResult& result);

  void SaveProjectOrThrow();
  void SaveProjectTo(const std::optional<std::string>& path);
  void LoadProject(const std::string& path);
  void SetProjectPath(const std::filesystem::path& path);
  void ShowTitle();
  std::string RewriteOnce(const std::string& text);
  void ChooseAutoSavePath();
  // Opens default_thesaurus_ if it is still to open; a failure is said once.
  void OpenPendingThesaurus();
  void ListThesauri();
  std::vector<std::filesystem::path> ThesaurusFolders() const;
  void AutoSave();
  void OfferRecoveries();
  // False when the writer cancelled the load: the file stays.
  bool RestoreRecovery(const std::filesystem::path& recovery_file);
  void SetPage(Page page);
  void RefreshScrollBars(RichEditor& editor);
  void ClearVariationPanel();
  void ClearProjectEditors();
  // The editors but the article, the status line; the focus to the article.
  void ClearOtherEditors();
  void Notify(ViewPart part);

  // The platform's clipboard as the editors see it.
  class EditorClipboard : public Clipboard {
   public:
    explicit EditorClipboard(Platform& platform) : platform_(platform) {}
    std::string Text() const override { return platform_.ClipboardText(); }
    void SetText(const std::string& text) override { platform_.SetClipboardText(text); }

   private:
    Platform& platform_;
  };

  RichEditor& article_;
  RichEditor& synonyms_;
  RichEditor& variations_;
  RichEditor& result_;
  Platform& platform_;
  thesaurus::ThesaurusAccess& thesaurus_;
  WorkspaceFolders folders_;
  EditorClipboard clipboard_;

  WorkspaceFlags flags_;
  WorkspaceView view_;
  RecoverySlot recovery_;
  std::filesystem::path project_path_;
  bool unsaved_mark_ = false;  // the title's mark: changed since saved or opened
  std::string shown_title_;
  bool discard_chosen_ = false;  // the writer said "No" to saving on close
  bool close_approved_ = false;
  bool auto_save_failed_ = false;
  std::string recovery_problem_;                        // why there is no recovery file, if so
  std::vector<std::filesystem::path> thesaurus_paths_;  // one per view_.thesauri entry
  std::filesystem::path default_thesaurus_;
  bool default_thesaurus_pending_ = false;
  std::string saved_text_;
  TargetSpan target_;
  CharFormat default_format_;
  bool default_format_set_ = false;
  bool shown_ = false;
  std::filesystem::path restore_on_show_;  // see RestoreOnShow
  bool resetting_empty_article_ = false;
  bool closed_ = false;
  // Selection under the caret and variation editing.
  Color caret_colour_ = kBlack;
  std::vector<std::string> multiline_options_;
  std::function<CopySpelling()> copy_spelling_;
  std::function<void()> thesaurus_opened_;
  std::function<void()> synonyms_shown_;
  thesaurus::AlternativeRanking auto_spin_ranking_;
  std::uint64_t synonym_lookups_ = 0;  // lookups shown, for SynonymsInPlace::lookup
  bool synonyms_ranked_ = false;       // synonym_list_ is in an order of fit
  std::string synonym_word_;           // the word last looked up
  std::vector<std::string> synonym_list_;
  thesaurus::WordCandidates synonym_senses_;
  std::vector<SenseViewItem> sense_items_;  // the alternatives the synonym view shows by sense
  std::vector<int> article_matches_;        // of the last search, increasing
  std::string headword_;
  int press_position_ = -1;          // where the last press in the article went down
  bool panel_fill_pending_ = false;  // a press cleared the panel, nothing refilled it yet
  bool filling_panel_ = false;       // the caret's text is being put into the panel
};

}  // namespace app
