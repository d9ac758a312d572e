/*
 * Points the data folder at a temporary directory and undoes that in TearDown. The file helpers
 * work on the raw files there, past the stores, so tests can plant input and inspect output.
 */
#pragma once
// Each test gets an empty data folder of its own, fresh process-wide stores and a capture of the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/persistence/GD.h"
#include "game/persistence/GDEnc.h"
#include "game/persistence/GameData.h"

class PersistenceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("glorbit-" + std::string(info->test_suite_name()) +
                                                         "-" + info->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        previousRoot = eng::DataFolder::Root();
        eng::DataFolder::SetRoot(root);
        // Reset along with the change of folder, so that the next Instance() call loads from the
        // new root.
        GD::ResetInstanceForTests();
        GDEnc::ResetInstanceForTests();
        GameData::ForgetUntouchableForTests();
        eng::Log::SetEcho(false);
        listener = eng::Log::AddListener([this](eng::Severity, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture does.
        eng::Log::RemoveListener(listener);
        GD::ResetInstanceForTests();
        GDEnc::ResetInstanceForTests();
        GameData::ForgetUntouchableForTests();
        eng::DataFolder::SetRoot(previousRoot);
        std::error_code ec;
        // The error code overload keeps a failed clean-up from throwing.
        std::filesystem::remove_all(root, ec);
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        // A missing file reads as an empty string; use Has() to tell the two apart.
        std::ifstream in(root / name, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Follows links, so a dangling one counts as absent.
    bool Has(const std::string& name) { return std::filesystem::exists(root / name); }
    bool Logged(const std::string& part) {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root, previousRoot;
    std::vector<std::string> logs;
    int listener = 0;
};
