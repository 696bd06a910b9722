/*
 * Assembles the help page as one string from three parts: fixed text on usage and options, a line
 * for each marker style, and a fixed tail on files, exit status and examples. The style lines are
 * built from the spin library's own captions and markers, so they follow a change there.
 * Everything else is literal text, defaults and limits included, and has to be kept in step by
 * hand with the code that parses and carries out the options.
 */
#include "tools/brakvel-spin/help_text.h"

#include "spin/marker_set.h"

namespace spin_tool {
namespace {

// "The <quick~fast> fox <jumps~leaps <over~across>>" in the markers of `style`.
std::string Example(int style) {
  // The style is passed on unchecked; HelpText calls this with 0 up to kMarkerStyleCount - 1.
  const spin::TMarkerSet m = spin::MarkerStyle(style);
  // Each marker is a single character and is made a string first, because adding a character to a
  // literal such as "The " would move a pointer instead of joining text.
  const std::string open(1, m.Open), separator(1, m.Separator), close(1, m.Close);
  // The second group holds another in its last option, so two closing markers meet at the end: the
  // first ends the inner group, the second the outer one. The space after "leaps" belongs to that
  // option, which keeps "jumps" free of a trailing space. The example can give 2 x 3 = 6 texts,
  // since the second group yields "jumps", "leaps over" or "leaps across"; one of them is "The
  // fast fox leaps across".
  return "The " + open + "quick" + separator + "fast" + close + " fox " + open + "jumps" +
         separator + "leaps " + open + "over" + separator + "across" + close + close;
}

}  // namespace

std::string HelpText() {
  // Adjacent literals are joined into one, so a line of output ends only where \n stands: the
  // first usage form spans two literals but prints as one line. Descriptions start after 16
  // characters, and continuation lines are indented by 16 spaces to match. An option too long for
  // that column either pushes its text to the right, as --max-synonyms K does, or stands on a line
  // of its own, as --min-difference D does. The range 0 to 4 under --style is plain text, so a
  // change to the number of styles must be made here as well as in the library.
  std::string text =
      "Usage: brakvel-spin [--style N] [--seed S] [--count C] [--out DIR [--force]] "
      "[--prefix P] [--spans] [--encoding utf-8|windows-1252] [FILE|-]\n"
      "  or: brakvel-spin [--style N] [--seed S] [--count C --out DIR [--prefix P]] "
      "[--min-difference D] [--report] [FILE|-]\n"
      "  or: brakvel-spin --auto THESAURUS [--max-synonyms K] [--protect FILE]... "
      "[--offensive] [--model M [--quality Q]] [--style N] [FILE|-]\n"
      "  or: brakvel-spin --check|--stats [--style N] [--lang TAG] [FILE|-]\n"
      "  or: brakvel-spin --list-thesauri\n"
      "  or: brakvel-spin --help | --version\n"
      "\n"
      "Rewrite an article written with spin markup into fresh random copies.\n"
      "\n"
      "A variation group is an opening marker, options separated by a separator\n"
      "marker, and a closing marker; options may hold groups of their own. Every\n"
      "copy takes one option of each group at random, innermost groups first. The\n"
      "article is read from FILE, or from standard input when FILE is - or absent.\n"
      "\n"
      "Options:\n"
      "  --style N     marker style N, 0 to 4 (default 0; see Marker styles)\n"
      "  --seed S      seed the random choices with the whole number S, so that\n"
      "                the same article and seed give the same copies\n"
      "  --count C     number of copies (default 1); above 1 needs --out\n"
      "  --out DIR     write the copies as files into DIR (made when missing),\n"
      "                named PREFIX + number + .txt, lines ended by CR LF, and\n"
      "                print the name of each file written\n"
      "  --prefix P    file name prefix for --out (default Article_)\n"
      "  --force       let --out replace copies that are already there\n"
      "  --spans       write the chosen spans (\"position length\", from 1, in\n"
      "                characters) of the copy to standard error\n"
      "  --encoding E  utf-8 (default) or windows-1252 for the copies; the old\n"
      "                code page refuses a character it cannot hold\n"
      "  --min-difference D\n"
      "                make every copy differ from each earlier one by at least D\n"
      "                (0 to 1: 1 minus the share of word 3-grams they have in\n"
      "                common); exit status 3 when not all C copies can be made\n"
      "  --report      print the smallest and mean difference between the copies\n"
      "                and the most similar pair\n"
      "  --auto THESAURUS\n"
      "                print the article with every word that has synonyms in\n"
      "                THESAURUS made a group of the word and its synonyms;\n"
      "                THESAURUS is a file, or a thesaurus name or language\n"
      "                (de_DE, default, en) that --list-thesauri shows\n"
      "  --max-synonyms K  at most K synonyms per group with --auto (default 3)\n"
      "  --protect FILE    words and phrases (one a line) --auto leaves alone\n"
      "  --offensive   let --auto offer vulgar, offensive and derogatory terms too\n"
      "  --model M     rank --auto's synonyms by how they fit their sentence, with\n"
      "                the context model M: a model folder, or a model's name\n"
      "                downloaded with brakvel-model fetch, or default: the\n"
      "                English model for an English thesaurus, the multilingual\n"
      "                one for de, fr, es, it, pt, ru and pl\n"
      "  --quality Q   how many synonyms --model keeps: strict, balanced (the\n"
      "                default) or adventurous; a word none fits is left alone\n"
      "  --check       list markers that form no group, \"LINE:COLUMN: unclosed '<'\"\n"
      "                or \"LINE:COLUMN: stray '>'\", and misspelt words,\n"
      "                \"LINE:COLUMN: misspelt 'wrod'\" (lines and columns from 1,\n"
      "                columns in characters); exit status 1 when any\n"
      "  --lang TAG    the spelling dictionary of --check and of the copies --out\n"
      "                writes: en_US, de, ... or none (default: the locale's\n"
      "                language, else English); words added to the desktop\n"
      "                program's dictionary count as correct\n"
      "  --stats       print the groups, nested groups, deepest nesting and the\n"
      "                exact number of different copies\n"
      "  --list-thesauri  list the thesauri --auto finds by name, in the folders\n"
      "                of the desktop program, with language, size, headwords\n"
      "                and licence\n"
      "  -h, --help    show this help and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "Marker styles:\n";
  // The number printed is the value --style takes, so the count starts at 0.
  for (int style = 0; style < spin::kMarkerStyleCount; ++style) {
    // Captions are not padded, so the examples line up only where captions are equally long.
    text += "  " + std::to_string(style) + "  " + spin::MarkerStyleCaption(style) + "    " +
            Example(style) + "\n";
  }
  // This part states behaviour that other code carries out, so the two must change together. Exit
  // status 3, for example, is what WriteDistinctCopies returns when fewer copies were made than
  // asked for, and the promise about --force rests on its choice between WriteFileReplacing and
  // WriteNewFile. The order of the thesaurus folders matters to a reader who has the same name in
  // two of them.
  text +=
      "\n"
      "Without --out one copy goes to standard output as it is. With --out an\n"
      "existing copy is never replaced unless --force is given; nothing is\n"
      "written then. Afterwards standard error tells how many of the copies\n"
      "written hold a misspelt word, when any does.\n"
      "\n"
      "Exit status: 0 on success, 1 when a file cannot be read or written, a\n"
      "thesaurus is not found (or --check finds a problem, or --list-thesauri\n"
      "none), 2 for a wrong command line, 3 when --min-difference cannot make\n"
      "every copy.\n"
      "\n"
      "Examples:\n"
      "  brakvel-spin article.txt\n"
      "  brakvel-spin --style 2 --seed 7 --count 10 --out copies article.txt\n"
      "  brakvel-spin --auto de_DE artikel.txt\n"
      "\n"
      "Thesauri are searched in the folder of brakvel-spin, then in\n"
      "../share/brakvel-rewriter/thesauri beside it, then in\n"
      "$XDG_DATA_HOME/brakvel-rewriter/thesauri (~/.local/share/... when unset).\n"
      "The manual page is brakvel-spin(1).\n";
  // The text already ends with a line break, so printing it needs no extra one.
  return text;
}

}  // namespace spin_tool
