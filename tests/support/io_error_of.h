// Catching the file layer's error in a test.
#pragma once

#include <gtest/gtest.h>

#include <system_error>

#include "core/file/data_file.h"

namespace quib::test {

// The IoError that `action` throws; a failure of the test when it throws none.
template <typename Action>
IoError IoErrorOf(Action action) {
  try {
    action();
  } catch (const IoError& error) {
    return error;
  }
  ADD_FAILURE() << "no IoError was thrown";
  return IoError(std::error_code(), "none");
}

}  // namespace quib::test
