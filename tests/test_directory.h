// A directory of the test's own, made fresh under the system's temporary directory and removed
// with everything in it when the test is done. Every test that works on files gets its
// directory here, a command's context (ContextTest) as much as a bare file test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qf {

class TestDirectory {
 public:
  TestDirectory() : dir(Make()) {}
  ~TestDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  std::filesystem::path dir;

 private:
  static std::filesystem::path Make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillfin-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
  }
};

}  // namespace qf
