// Test support: a fresh folder for each test, named after it and removed after it, and files written into it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/files.h"

class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = dir_ / name;
        EXPECT_TRUE(WriteFileBytes(path, text)) << path;
        return path;
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};
