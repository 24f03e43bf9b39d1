#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Designer data under the game's data/ folder, addressed by a resource path
// without extension ("Difficulty/Difficulty1" is data/Difficulty/Difficulty1.json).
class Resources {
public:
    static void SetRoot(std::string root);
    static const std::string& Root();

    // The parsed JSON of the resource, cached after the first load; none (and an
    // error naming the file) when it is missing, unreadable or not JSON.
    static const nlohmann::json* LoadJson(std::string_view path);
    // The same, parsed afresh and not kept: for data read once into objects of
    // its own (typed resources, layouts), whose JSON nothing needs afterwards.
    static std::optional<nlohmann::json> ReadJson(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path, std::string_view extension = ".txt");
    static bool Exists(std::string_view path, std::string_view extension = ".json");
    // The whole of a file, read in one go; none when it can't be opened or read.
    static std::optional<std::string> ReadFileBytes(const std::string& file);
    // The file a resource path names, or none when the path would leave the data folder.
    static std::optional<std::string> FilePath(std::string_view path, std::string_view extension = ".json");

    // A typed object read from JSON by T::FromJson(const nlohmann::json&, DataReader&),
    // cached per path; none when the file or its contents are faulty.
    template <class T> static std::shared_ptr<const T> Load(std::string_view path);

    // Starts reading and parsing these resources on worker threads (see
    // JsonPrefetch): a set-up names the data it is about to read, and the
    // first ReadJson of each is handed the result. EndPrefetch drops what is
    // left once that phase is over; a new root or ClearCache does too.
    static void Prefetch(const std::vector<std::string>& paths);
    static void EndPrefetch();

    static void ClearCache();

private:
    static std::map<std::string, std::shared_ptr<void>, std::less<>>& TypedCache();
};

}  // namespace engine

#include "engine/core/DataReader.h"

namespace engine {

template <class T> std::shared_ptr<const T> Resources::Load(std::string_view path) {
    auto& cache = TypedCache();
    const std::string key = std::string(typeid(T).name()) + ":" + std::string(path);
    if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<const T>(it->second);
    const std::optional<nlohmann::json> json = ReadJson(path);
    if (!json) return nullptr;
    DataReader reader(FilePath(path).value_or(std::string(path)));
    auto value = std::make_shared<T>(T::FromJson(*json, reader));
    if (!reader.ok()) {
        reader.LogErrors();
        return nullptr;
    }
    cache[key] = value;
    return value;
}

}  // namespace engine
