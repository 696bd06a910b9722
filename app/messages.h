// The message catalogue of the workspace: what the page bar and the errors
// of the editors and the save panel say. The patterns are {fmt} format
// strings; {} stands for a name, a number or the reason of a failure.
#pragma once

#include <fmt/format.h>

namespace app {

// The arrays are constexpr, so {fmt} can check a pattern's placeholders against its arguments
// while compiling. Arguments fill the {} from left to right: here the thesaurus first, then the
// reason. The reason stands in the middle of a sentence, so it should begin in lower case, as
// PlainReason leaves it.
inline constexpr char kMsgThesaurusNotOpened[] =
    "No synonyms: the thesaurus \"{}\" could not be opened ({}).";
inline constexpr char kMsgAutoSpinNoThesaurus[] =
    "Auto-spin needs a thesaurus, and none is open: choose one under Options.";
inline constexpr char kMsgAutoSpinUnreadable[] = "Auto-spin could not read the thesaurus: {}";
inline constexpr char kMsgAutoSpinCancelled[] =
    "Auto-spin was cancelled; the article is unchanged.";
// For a change during the look-up; kMsgAutoSpinTextChanged is for one during the later ranking.
// Both tell the writer that the article holds none of the run's words.
inline constexpr char kMsgAutoSpinArticleChanged[] =
    "The article changed while Auto-spin looked its words up; nothing was put in. Run "
    "Auto-spin again.";
inline constexpr char kMsgAutoSpinTextChanged[] =
    "The article changed while auto-spin ranked its words: nothing was changed. Run it again.";
inline constexpr char kMsgAutoSpinNoneInSelection[] =
    "Auto-spin found no word with synonyms in the selection.";
inline constexpr char kMsgAutoSpinNoneInArticle[] =
    "Auto-spin found no word with synonyms in the article.";
inline constexpr char kMsgCopiesNotSaved[] =
    "The rewritten articles were not saved into \"{}\": {}";
// Takes three arguments: the copies saved, the copies asked for, and the folder, as in "3 of 10
// copies".
inline constexpr char kMsgCopiesCancelled[] =
    "Saving stopped: {} of {} copies were saved into \"{}\", each one whole.";
// The limit is spelled out in the text, so it must change together with the check that enforces
// it.
inline constexpr char kMsgTooManyCopies[] =
    "{} copies are more than can be saved at once: at most 100000.";
// Starts in lower case and has no full stop, so it can fill the reason at the end of another
// message, such as kMsgCopiesNotSaved.
inline constexpr char kMsgNameNotAFileName[] =
    "the name \"{}\" is the start of a file name and cannot hold \"/\" or \"..\"";
inline constexpr char kMsgNotAnInteger[] = "'{}' is not a valid integer value";
inline constexpr char kMsgNotAPercentage[] = "'{}' is not a percentage from 0 to 100";
inline constexpr char kMsgCannotCreateFile[] = "Cannot create file \"{}\"";
inline constexpr char kMsgCannotOpenFile[] = "Cannot open file \"{}\"";
// The 10 seconds are the 10000 ms given for TimerId::kAutoSave; change both together.
inline constexpr char kMsgRecoveryNotWritten[] =
    "Your article could not be saved for recovery ({}); trying again every 10 seconds.";
inline constexpr char kMsgRecoveryFolderUnusable[] =
    "No recovery file can be kept: the folder {} cannot be used ({}).";
inline constexpr char kMsgOldDraftNotMoved[] =
    "An article an earlier version saved for recovery stays in {}: it could not be moved "
    "among the recovery files ({}).";
inline constexpr char kMsgNotSaved[] = "The project was not saved: {}";
// Has no placeholder: a count of 1 needs the singular, and kMsgReplacedMany takes the other
// counts.
inline constexpr char kMsgReplacedOne[] = "Replaced 1 match.";
inline constexpr char kMsgReplacedMany[] = "Replaced {} matches.";
inline constexpr char kMsgNothingReplaced[] = "Nothing replaced: \"{}\" is not in the article.";
inline constexpr char kMsgNotOpened[] = "Could not open \"{}\": {}";
inline constexpr char kMsgRestoreCancelled[] =
    "Restoring the article was cancelled; it stays in its recovery file for the next start.";
inline constexpr char kMsgOpenCancelled[] =
    "Opening \"{}\" was cancelled; the article is as it was.";
// The offer of a recovery file: its time, then its project's name.
inline constexpr char kMsgRestoreToday[] = "Restore the article you were writing at {}?";
inline constexpr char kMsgRestoreOnDay[] = "Restore the article you were writing on {} at {}?";
// In the named patterns the name is the first argument, before the day and the time.
inline constexpr char kMsgRestoreNamed[] = "Restore the article \"{}\" you were writing at {}?";
inline constexpr char kMsgRestoreNamedOnDay[] =
    "Restore the article \"{}\" you were writing on {} at {}?";

}  // namespace app
