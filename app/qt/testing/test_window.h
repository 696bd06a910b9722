// The program's window in GUI tests: its program, data and launch folders in
// one temporary folder, shown and active, and the colours its editors draw.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"

namespace brakvel::qt::gui_test {

// Folders that all lie in `dir`, the data folder in its "data".
inline app::WorkspaceFolders FoldersIn(const QTemporaryDir& dir) {
  app::WorkspaceFolders folders;
  folders.program = dir.path().toStdString();
  folders.state = dir.filePath(QStringLiteral("data")).toStdString();
  folders.launch = dir.path().toStdString();
  return folders;
}

// Shows the window and waits until it is active, with its first events done.
inline void ShowAndActivate(MainWindow& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QCoreApplication::processEvents();
}

// The colour the character at model position `position` is drawn in.
inline QColor ForegroundAt(QtRichEditor& editor, int position) {
  editor.flush();
  QTextCursor c(editor.view()->document());
  c.setPosition(editor.viewPosition(position) + 1);
  return c.charFormat().foreground().color();
}

}  // namespace brakvel::qt::gui_test
