// SpellLanguageBox: the Options choice of the spelling dictionary: the
// thesaurus' language (the default), no spell checking, or one of the
// installed dictionaries by name. A choice goes to the SpellCheck at once.
#pragma once

#include <QComboBox>

namespace brakvel::qt {

class SpellCheck;

class SpellLanguageBox : public QComboBox {
  Q_OBJECT
 public:
  SpellLanguageBox(SpellCheck& check, QWidget* parent = nullptr);

  // Shows the choice and the dictionary in use beside "thesaurus' language".
  void showDictionary();

 private:
  SpellCheck& check_;
};

}  // namespace brakvel::qt
