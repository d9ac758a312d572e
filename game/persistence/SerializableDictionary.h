#pragma once
// A dictionary whose JSON form is two parallel arrays, "keys" and "values". It enumerates in insertion order.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/JsonHelper.h"

namespace Kiv {

template <class K, class V>
class SerializableDictionary {
public:
    using Entry = std::pair<K, V>;

    // The stored form: filled only around serialisation, parallel lists.
    std::vector<K> keys;
    std::vector<V> values;

    size_t Count() const { return entries_.size(); }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }
    // Adds the pair, or replaces the value in place (the key keeps its position).
    void Set(const K& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    // Adds a new pair; false when the key is already there.
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        size_t gone = it->second;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(gone));
        index_.erase(it);
        for (auto& [k, at] : index_)
            if (at > gone) --at;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    // Inserts a default value for a missing key.
    V& operator[](const K& key) {
        if (!ContainsKey(key)) Set(key, V{});
        return *Find(key);
    }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

    // Before serialisation: the pairs, in enumeration order, become the two lists.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : entries_) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // After deserialisation: the lists become the pairs. Lists of unequal length are paired up to the shorter
    // one and a key seen twice keeps its first value, so a damaged entry costs that entry, not the whole
    // record. Each such repair appends one line to `problems`.
    void OnAfterDeserialize(std::vector<std::string>& problems) {
        Clear();
        if (keys.size() != values.size()) problems.push_back(LengthMismatchText(keys.size(), values.size()));
        size_t n = std::min(keys.size(), values.size());
        size_t duplicates = 0;
        for (size_t i = 0; i < n; ++i)
            if (!Add(keys[i], values[i])) ++duplicates;
        if (duplicates)
            problems.push_back("ignored " + std::to_string(duplicates) +
                               " repeated keys after deserialization.");
    }

    nlohmann::ordered_json ToJson() {
        OnBeforeSerialize();
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["keys"] = keys;
        j["values"] = values;
        return j;
    }

    // Reads the stored form; missing lists count as empty. Returns false when `j` is not a dictionary at all.
    bool FromJson(const nlohmann::json& j, std::vector<std::string>& problems) {
        if (!j.is_object()) return false;
        const nlohmann::json empty = nlohmann::json::array();
        auto list = [&](const char* name) -> const nlohmann::json& {
            auto it = j.find(name);
            return it != j.end() && it->is_array() ? *it : empty;
        };
        const auto& jk = list("keys");
        const auto& jv = list("values");
        keys.clear();
        values.clear();
        size_t n = std::min(jk.size(), jv.size()), unreadable = 0;
        for (size_t i = 0; i < n; ++i) {
            K k{};
            V v{};
            if (JsonHelper::TryRead(jk[i], k) && JsonHelper::TryRead(jv[i], v)) {
                keys.push_back(std::move(k));
                values.push_back(std::move(v));
            } else {
                ++unreadable;
            }
        }
        if (jk.size() != jv.size()) problems.push_back(LengthMismatchText(jk.size(), jv.size()));
        if (unreadable)
            problems.push_back("ignored " + std::to_string(unreadable) + " pairs of the wrong type.");
        OnAfterDeserialize(problems);
        return true;
    }

    static std::string LengthMismatchText(size_t nKeys, size_t nValues) {
        return "there are " + std::to_string(nKeys) + " keys and " + std::to_string(nValues) +
               " values after deserialization. Make sure that both key and value types are serializable.";
    }

    // Same pairs in the same order (the serialisation lists are not compared).
    bool operator==(const SerializableDictionary& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::map<K, size_t> index_;
};

}  // namespace Kiv
