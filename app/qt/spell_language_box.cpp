/*
 * Keeps a combo box and a SpellCheck in step: an item's caption is for the reader, its data is the
 * choice passed to setChoice, and the SpellCheck's checked signal brings the box back to the
 * choice it holds.
 */
#include "app/qt/spell_language_box.h"

#include "app/qt/spell_check.h"
#include "spelling/dictionary_choice.h"

namespace brakvel::qt {
namespace {

const QString kFollowCaption = QStringLiteral("spelling: thesaurus' language");

}  // namespace

SpellLanguageBox::SpellLanguageBox(SpellCheck& check, QWidget* parent)
    : QComboBox(parent), check_(check) {
  setObjectName(QStringLiteral("spellingBox"));
  setToolTip(QStringLiteral("The dictionary misspelt words are underlined by (F7: next one)"));
  addItem(kFollowCaption, QString::fromLatin1(SpellCheck::kFollowThesaurus));
  addItem(QStringLiteral("no spell checking"), QString::fromLatin1(SpellCheck::kNoChecking));
  for (const std::string& name : spelling::InstalledDictionaries()) {
    addItem(QStringLiteral("spelling: ") + QString::fromStdString(name),
            QString::fromStdString(name));
  }
  // activated comes only from a user's pick, so the setCurrentIndex in showDictionary does not
  // return here as a new choice.
  connect(this, &QComboBox::activated, this,
          [this](int index) { check_.setChoice(itemData(index).toString().toStdString()); });
  connect(&check_, &SpellCheck::checked, this, &SpellLanguageBox::showDictionary);
}

void SpellLanguageBox::showDictionary() {
  const int chosen = findData(QString::fromStdString(check_.choice()));
  // A choice found in no item's data gives -1 and leaves the selection where it was.
  if (chosen >= 0 && chosen != currentIndex()) setCurrentIndex(chosen);
  const QString name = check_.dictionaryName();
  setItemText(0, name.isEmpty() || check_.choice() != SpellCheck::kFollowThesaurus
                     ? kFollowCaption
                     : kFollowCaption + QStringLiteral(" (") + name + QStringLiteral(")"));
}

}  // namespace brakvel::qt
