/*
 * Holds the stop word lists as constant tables and looks one up by language code. The tables are
 * built on the first call and stay unchanged until the program ends, so callers get a reference to
 * shared data instead of a copy. A code without a table leads to a shared empty list, which lets
 * callers loop over the result without testing for a missing language first.
 */
#include "spin/stop_words.h"

#include <map>

namespace spin {

// The code is compared byte for byte with the keys, so only the exact lower-case form matches:
// "de" gives the German list, while "DE" or "de-AT" gives the empty one. The view is used only
// during the call and need not end in a null character. The returned reference stays valid until
// the statics are destroyed at program exit, so a caller may keep it, and repeated calls with one
// code return the same object.
const std::vector<std::string_view>& StopWords(std::string_view language) {
  // Keys and words are views of string literals, which live as long as the program, so the table
  // owns no text; a view of a temporary string put here would dangle. Initialization of a local
  // static runs once even when several threads make the first call together, and after that the
  // const map is only read. Words stand in loose groups, not in sorted order, so a binary search
  // over a list would miss entries. Accented words are compared as bytes too: "können" is six
  // letters but seven bytes in UTF-8. A further language needs just one more entry, under a code
  // not yet used, because the map keeps one list per key.
  static const std::map<std::string_view, std::vector<std::string_view>> kLists = {
      {"en",
       {"the", "and", "but", "for", "nor", "yet", "not", "are", "was", "were", "been", "being",
        "has", "have", "had", "does", "did", "can", "could", "will", "would", "shall", "should",
        "may", "might", "must", "this", "that", "these", "those", "there", "here", "then", "than",
        "with", "from", "into", "onto", "upon", "about", "over", "under", "after", "before", "you",
        "your", "yours", "his", "her", "hers", "its", "our", "ours", "they", "them", "their",
        "theirs", "she", "him", "who", "whom", "whose", "which", "what", "when", "where", "why",
        "how", "all", "any", "each", "some", "such", "very", "also", "just", "only", "too", "own",
        "same", "while", "because", "until", "although", "though", "whether",
        // Quantifiers and degree words: the thesaurus lists them under senses
        // that read wrongly in a sentence ("more" -> "Thomas More", "even" ->
        // "fifty-fifty", "every" -> "all").
        "every", "few", "many", "much", "more", "most", "less", "least", "even", "rather", "quite",
        "within", "without", "since", "other", "another", "both", "either", "neither"}},
      {"de", {"der",   "die",   "das",    "den",   "dem",    "des",    "ein",    "eine",   "einer",
              "eines", "einem", "einen",  "und",   "oder",   "aber",   "doch",   "nicht",  "ist",
              "sind",  "war",   "waren",  "sein",  "hat",    "haben",  "hatte",  "wird",   "werden",
              "wurde", "kann",  "können", "muss",  "soll",   "mit",    "von",    "aus",    "bei",
              "nach",  "für",   "über",   "unter", "vor",    "durch",  "gegen",  "ich",    "sie",
              "wir",   "ihr",   "ihre",   "sich",  "mich",   "dich",   "uns",    "euch",   "dass",
              "wenn",  "weil",  "als",    "wie",   "auch",   "noch",   "nur",    "schon",  "sehr",
              "hier",  "dort",  "dies",   "diese", "dieser", "dieses", "welche", "welcher"}},
      {"fr",
       {"les",   "des",    "une",   "aux",   "que",     "qui",   "quoi",  "dont",  "mais",  "donc",
        "car",   "pas",    "est",   "sont",  "était",   "être",  "avoir", "ont",   "avait", "fait",
        "peut",  "dans",   "pour",  "par",   "sur",     "sous",  "avec",  "sans",  "chez",  "entre",
        "vers",  "nous",   "vous",  "ils",   "elle",    "elles", "leur",  "leurs", "son",   "sa",
        "ses",   "mon",    "mes",   "ton",   "tes",     "notre", "votre", "nos",   "vos",   "cette",
        "ces",   "cet",    "celui", "celle", "aussi",   "très",  "plus",  "moins", "tout",  "tous",
        "toute", "toutes", "comme", "quand", "lorsque", "puis",  "ainsi", "même"}},
      {"es", {"los",   "las",  "una",     "uno",     "unos",     "unas",     "del",   "que",
              "qui",   "pero", "sino",    "porque",  "como",     "cuando",   "donde", "para",
              "por",   "con",  "sin",     "sobre",   "entre",    "hacia",    "desde", "hasta",
              "este",  "esta", "estos",   "estas",   "ese",      "esa",      "esos",  "esas",
              "aquel", "ella", "ellos",   "ellas",   "nosotros", "vosotros", "usted", "ustedes",
              "sus",   "suyo", "nuestro", "nuestra", "mis",      "tus",      "hay",   "está",
              "están", "son",  "era",     "fue",     "ser",      "estar",    "han",   "había",
              "muy",   "más",  "menos",   "también", "todo",     "todos",    "toda",  "todas",
              "ya"}},
      {"it",
       {"il",     "gli",    "una",    "uno",    "del",    "della",  "dello",  "dei",  "degli",
        "delle",  "che",    "chi",    "non",    "per",    "con",    "tra",    "fra",  "sul",
        "sulla",  "nel",    "nella",  "dal",    "dalla",  "alla",   "allo",   "agli", "alle",
        "questo", "questa", "questi", "queste", "quello", "quella", "lui",    "lei",  "noi",
        "voi",    "loro",   "suo",    "sua",    "suoi",   "sue",    "mio",    "mia",  "sono",
        "era",    "essere", "avere",  "hanno",  "aveva",  "come",   "quando", "dove", "perché",
        "anche",  "molto",  "più",    "meno",   "tutto",  "tutti",  "ancora", "già",  "però"}},
      {"pt", {"uma",   "uns",   "umas",   "dos",    "das",    "que",   "quem",   "não",   "para",
              "por",   "com",   "sem",    "sobre",  "entre",  "até",   "desde",  "pelo",  "pela",
              "pelos", "pelas", "num",    "numa",   "este",   "esta",  "estes",  "estas", "esse",
              "essa",  "esses", "essas",  "aquele", "aquela", "ele",   "ela",    "eles",  "elas",
              "nós",   "vós",   "você",   "vocês",  "seu",    "sua",   "seus",   "suas",  "meu",
              "minha", "são",   "era",    "foi",    "ser",    "estar", "está",   "tem",   "têm",
              "tinha", "como",  "quando", "onde",   "porque", "mas",   "também", "muito", "mais",
              "menos", "todo",  "todos",  "toda",   "todas",  "já"}},
      {"pl",
       {"jest",     "są",     "był",    "była",  "było",    "byli",  "być",     "będzie", "nie",
        "tak",      "ale",    "lub",    "albo",  "oraz",    "czy",   "że",      "żeby",   "aby",
        "gdy",      "kiedy",  "jak",    "jako",  "gdzie",   "dla",   "przez",   "przy",   "pod",
        "nad",      "przed",  "między", "bez",   "się",     "ten",   "ta",      "to",     "tego",
        "tej",      "tym",    "tych",   "który", "która",   "które", "których", "jego",   "jej",
        "ich",      "nas",    "was",    "oni",   "one",     "ona",   "ono",     "mój",    "moja",
        "twój",     "nasz",   "wasz",   "już",   "jeszcze", "także", "też",     "bardzo", "tylko",
        "wszystko", "wszyscy"}},
      {"ru", {"что",   "это",   "как",   "так", "его",     "она",     "они",     "оно",   "мне",
              "меня",  "нас",   "вас",   "них", "она",     "был",     "была",    "было",  "были",
              "быть",  "есть",  "будет", "для", "при",     "про",     "без",     "над",   "под",
              "перед", "через", "между", "или", "но",      "чтобы",   "если",    "когда", "где",
              "тоже",  "также", "уже",   "ещё", "еще",     "только",  "очень",   "тот",   "та",
              "те",    "этот",  "эта",   "эти", "который", "которая", "которые", "свой",  "своя",
              "свои",  "наш",   "ваш",   "всё", "все",     "весь",    "вся",     "себя",  "даже",
              "может", "нет",   "вот"}},
  };
  // Static because the function returns a reference: a local empty vector would be gone by the
  // time the caller looked at it.
  static const std::vector<std::string_view> kNone;
  // Uses find, since operator[] is not available on a const map and would otherwise insert an
  // empty list for each unknown code.
  const auto it = kLists.find(language);
  // Both arms are const vectors that outlive the call, so the choice yields a reference to one of
  // them and copies nothing. With "en" it is the list inside the map; with "xx" the iterator is
  // end(), which must not be dereferenced, and kNone is returned.
  return it == kLists.end() ? kNone : it->second;
}

}  // namespace spin
