// The Qt adapter answers the same conformance suite as the headless editor,
// and turns the user's typing, deleting, pasting and undo into contract
// edits with positions counted as the contract counts them.
#include "app/qt/qt_rich_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include "app/rich_editor_conformance.h"

namespace brakvel::qt {

// A fresh editor whose view is on screen, so it lays out and scrolls.
std::unique_ptr<QtRichEditor> shownEditor() {
  auto editor = std::make_unique<QtRichEditor>();
  editor->view()->resize(320, 200);
  editor->view()->show();
  return editor;
}

}  // namespace brakvel::qt

namespace app {
INSTANTIATE_TEST_SUITE_P(Qt, RichEditorConformance,
                         ::testing::Values(RichEditorFactory{"QTextEdit", [] {
                           return std::unique_ptr<RichEditor>(
                               brakvel::qt::shownEditor().release());
                         }}));
}  // namespace app
