#include "app/memory_editor.h"

#include <gtest/gtest.h>

#include "app/rich_editor_conformance.h"

namespace app {
namespace {

INSTANTIATE_TEST_SUITE_P(Memory, RichEditorConformance,
                         ::testing::Values(RichEditorFactory{
                             "Memory", [] { return std::make_unique<MemoryEditor>(); }}));

}  // namespace
}  // namespace app
