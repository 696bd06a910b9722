/*
 * Runs Inflect over tables of German, Russian and Polish words, using the dictionaries found on
 * the system, so the results depend on those being present and on the rules they hold. Each row is
 * an analogy: the synonym must take the form that the word has relative to its lemma. ExpectForms
 * gets the language's rules through SharedAffixForms and checks the rows one by one.
 */
#include "morphology/affix_forms.h"

#include <gtest/gtest.h>

namespace morphology {
namespace {

// Read a row as "word is to lemma as expected is to synonym". The order differs from the
// parameters of Inflect, which takes the synonym first.
struct Case {
  const char* word;
  const char* lemma;
  const char* synonym;
  const char* expected;  // "-": no form
};

void ExpectForms(const char* language, const std::vector<Case>& cases) {
  const std::shared_ptr<const AffixForms> forms = SharedAffixForms(language);
  // Stops this language's check when there is no dictionary, since the loop below would
  // dereference a null pointer.
  ASSERT_NE(forms, nullptr) << language;
  for (const Case& c : cases) {
    // A missing form becomes "-", so one comparison covers both outcomes. A mismatch is reported
    // with its row and the remaining rows still run.
    EXPECT_EQ(forms->Inflect(c.synonym, c.word, c.lemma).value_or("-"), c.expected)
        << language << ": " << c.word << " / " << c.synonym;
  }
}

// Adjectives, nouns and a verb. In the row where word and lemma are both "Haus", Inflect returns
// the synonym before it looks at any rule.
TEST(AffixForms, German) {
  ExpectForms("de", {
                        {"schönen", "schön", "hübsch", "hübschen"},
                        {"schöner", "schön", "hübsch", "hübscher"},
                        {"großen", "groß", "riesig", "riesigen"},
                        {"kleines", "klein", "winzig", "winziges"},
                        {"kleinen", "klein", "winzig", "winzigen"},
                        {"neuen", "neu", "frisch", "frischen"},
                        {"starke", "stark", "kräftig", "kräftige"},
                        {"klugen", "klug", "gescheit", "gescheiten"},
                        {"alten", "alt", "betagt", "betagten"},
                        {"schnelle", "schnell", "rasch", "rasche"},
                        {"Tische", "Tisch", "Pult", "Pulte"},
                        {"Tisches", "Tisch", "Pult", "Pultes"},
                        {"Tischen", "Tisch", "Pult", "Pulten"},
                        {"spielten", "spielen", "tollen", "tollten"},
                        {"Haus", "Haus", "Gebäude", "Gebäude"},  // the dictionary form
                        // another declension, no ending in common: nothing
                        {"Häusern", "Haus", "Gebäude", "-"},
                    });
}

// Some pairs differ in declension. "столы" and "парты" can meet in the ending: a rule adding "ы"
// to "стол" and one replacing "а" by "ы" in "парта" have the same add, which scores 2. "домами"
// must give nothing, as "здание" takes "ями" where "дом" takes "ами".
TEST(AffixForms, Russian) {
  ExpectForms("ru", {
                        {"красивого", "красивый", "прекрасный", "прекрасного"},
                        {"красивой", "красивый", "прекрасный", "прекрасной"},
                        {"красивые", "красивый", "прекрасный", "прекрасные"},
                        {"красивому", "красивый", "прекрасный", "прекрасному"},
                        {"сотрудников", "сотрудник", "помощник", "помощников"},
                        {"новых", "новый", "свежий", "свежих"},
                        {"новыми", "новый", "свежий", "свежими"},
                        {"хорошие", "хороший", "добрый", "добрые"},
                        {"хорошим", "хороший", "добрый", "добрым"},
                        {"старых", "старый", "древний", "древних"},
                        {"большого", "большой", "огромный", "огромного"},
                        {"большом", "большой", "огромный", "огромном"},
                        {"проекты", "проект", "план", "планы"},
                        {"столы", "стол", "парта", "парты"},
                        {"дом", "дом", "здание", "здание"},
                        {"домами", "дом", "здание", "-"},
                    });
}

// Polish: the dictionary is in ISO8859-2; words cross it as UTF-8.
TEST(AffixForms, Polish) {
  // Lookups such as "ładny" succeed only if the entries were converted to UTF-8 at loading. For
  // "dobrzy" a rule that strips "y" and adds "zy" would turn "dobry" into "dobrzy" and "mądry"
  // into "mądrzy". "budynek" changes its stem as well, so the ending of "domami" has no
  // counterpart there.
  ExpectForms("pl", {
                        {"pięknej", "piękny", "ładny", "ładnej"},
                        {"pięknego", "piękny", "ładny", "ładnego"},
                        {"pięknemu", "piękny", "ładny", "ładnemu"},
                        {"pięknych", "piękny", "ładny", "ładnych"},
                        {"pięknym", "piękny", "ładny", "ładnym"},
                        {"nowych", "nowy", "świeży", "świeżych"},
                        {"nowym", "nowy", "świeży", "świeżym"},
                        {"nowymi", "nowy", "świeży", "świeżymi"},
                        {"dobrzy", "dobry", "mądry", "mądrzy"},
                        {"dobrego", "dobry", "mądry", "mądrego"},
                        {"dobrej", "dobry", "mądry", "mądrej"},
                        {"starych", "stary", "dawny", "dawnych"},
                        {"pracownikami", "pracownik", "robotnik", "robotnikami"},
                        {"pracowników", "pracownik", "robotnik", "robotników"},
                        {"dom", "dom", "budynek", "budynek"},
                        {"domami", "dom", "budynek", "-"},
                    });
}

}  // namespace
}  // namespace morphology
