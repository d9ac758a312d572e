#pragma once
// The small file layer of the stored records: text files in the data folder, one compact JSON line each.
//
// A record type T stored through it provides
//   nlohmann::ordered_json ToJson();                                      // members in file order
//   void FromJson(const nlohmann::json& j, std::vector<std::string>& problems);
// FromJson overwrites the members present in `j`, leaves the others at their defaults, ignores members it
// does not know, and notes one line per member it had to repair or drop.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Signal.h"
#include "game/persistence/JsonHelper.h"

class GameData {
public:
    // The record parsed from the file; nothing when the file is missing, empty or cannot be read. A file
    // that cannot be read, or that loads only after repairs, is first kept aside (KeepAside).
    template <class T>
    static std::optional<T> GetDataObject(std::string_view nameFileData) {
        auto j = ReadStoredObject(nameFileData);
        if (!j) return std::nullopt;
        T obj{};
        std::vector<std::string> problems;
        obj.FromJson(*j, problems);
        if (!problems.empty()) ReportRepairs(nameFileData, problems);
        return obj;
    }

    // Serialises `obj` (running its before-serialise hooks) and writes it with _WriteStringToFile.
    template <class T>
    static bool SaveDataObject(std::string_view nameFileData, T& obj) {
        return _WriteStringToFile(nameFileData, JsonHelper::Dump(obj.ToJson()));
    }

    static std::string ReadStringFromFile(std::string_view fileName) { return _ReadStringFromFile(fileName); }

    // Replaces the file with `str` and one line break, atomically (temporary file and rename): a failed or
    // interrupted write leaves the previous file whole. False (with a log line) when the write fails.
    static bool _WriteStringToFile(std::string_view nameFileData, std::string_view str);
    // The whole file, or the empty text when it does not exist.
    static std::string _ReadStringFromFile(std::string_view nameFileData);
    // The data folder joined with `nameFile`; empty for names that would leave the folder.
    static std::string _GetFullPath(std::string_view nameFile);

    // Copies (or moves) the file to "<name>.unreadable", or "<name>.unreadable.1", ".2", ... when that is
    // taken, never replacing an earlier copy. Returns the name used.
    static std::optional<std::string> KeepAside(std::string_view nameFileData, bool move);

    // A stored file that exists but cannot be read (no permission, not a regular file, too large) is moved
    // aside like one that does not parse; when even that fails it is left alone and this run's saves to that
    // name are refused (one log line) so it is never overwritten.
    static void ForgetUntouchableForTests();

    // Raised with the file name after every successful write (the trace's "save" records).
    static eng::Signal<std::string_view>& Written();

private:
    // The file's top-level JSON object; nothing for a missing or blank file or one that does not parse.
    static std::optional<nlohmann::json> ReadStoredObject(std::string_view nameFileData);
    static void ReportRepairs(std::string_view nameFileData, const std::vector<std::string>& problems);
};
