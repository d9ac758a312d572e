#include "game/persistence/GameData.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace {
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}
}  // namespace

eng::Signal<std::string_view>& GameData::Written() {
    static eng::Signal<std::string_view> signal;
    return signal;
}

bool GameData::_WriteStringToFile(std::string_view nameFileData, std::string_view str) {
    std::string line(str);
    line += '\n';
    if (!eng::DataFolder::WriteText(nameFileData, line)) {
        eng::Log::Error("could not save " + std::string(nameFileData) + "; the previous file is unchanged");
        return false;
    }
    Written().Emit(nameFileData);
    return true;
}

std::string GameData::_ReadStringFromFile(std::string_view nameFileData) {
    if (!eng::DataFolder::Exists(nameFileData)) return {};
    return eng::DataFolder::ReadText(nameFileData).value_or(std::string());
}

std::string GameData::_GetFullPath(std::string_view nameFile) {
    auto p = eng::DataFolder::PathOf(nameFile);
    return p ? p->string() : std::string();
}

std::optional<std::string> GameData::KeepAside(std::string_view nameFileData, bool move) {
    const std::string base = std::string(nameFileData) + ".unreadable";
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        auto path = eng::DataFolder::PathOf(name);
        if (!path) return std::nullopt;
        std::error_code ec;
        if (std::filesystem::exists(*path, ec) || ec) continue;
        if (move) {
            if (!eng::DataFolder::Rename(nameFileData, name)) return std::nullopt;
        } else {
            auto text = eng::DataFolder::ReadText(nameFileData);
            if (!text || !eng::DataFolder::WriteText(name, *text)) return std::nullopt;
        }
        return name;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> GameData::ReadStoredObject(std::string_view nameFileData) {
    std::string text = _ReadStringFromFile(nameFileData);
    if (IsBlank(text)) return std::nullopt;
    auto j = JsonHelper::Parse(text);
    if (j && j->is_object()) return j;
    const std::string name(nameFileData);
    if (auto kept = KeepAside(nameFileData, true))
        eng::Log::Error(name + " cannot be read; kept it as " + *kept + " and starting from defaults");
    else
        eng::Log::Error(name + " cannot be read and could not be kept aside; starting from defaults");
    return std::nullopt;
}

void GameData::ReportRepairs(std::string_view nameFileData, const std::vector<std::string>& problems) {
    const std::string name(nameFileData);
    for (const auto& p : problems) eng::Log::Error(name + ": " + p);
    if (auto kept = KeepAside(nameFileData, false))
        eng::Log::Warning(name + " loaded with repairs; kept the original as " + *kept);
}
