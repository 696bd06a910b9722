// Test helper: expects f to raise exactly an E whose message is `message`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dataproc {

template <class E>
void ExpectError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  }
}

}  // namespace dataproc
