/*
 * Turns resource paths into files under a root folder and reads them as text or JSON. FilePath
 * checks and resolves names for the other calls; ReadJson takes a prefetched result if there is
 * one and otherwise reads and parses the file itself. LoadJson keeps parsed documents by path,
 * while typed objects have a cache of their own. Both caches are process-wide and belong to the
 * current root.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/JsonPrefetch.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string g_root = "data";
std::map<std::string, nlohmann::json, std::less<>>& JsonCache() {
    static std::map<std::string, nlohmann::json, std::less<>> cache;
    return cache;
}
}  // namespace

void Resources::SetRoot(std::string root) {
    g_root = std::move(root);
    // Cache keys don't include the root, so old entries would otherwise answer for files under the
    // new one.
    ClearCache();
}

const std::string& Resources::Root() { return g_root; }

std::map<std::string, std::shared_ptr<void>, std::less<>>& Resources::TypedCache() {
    static std::map<std::string, std::shared_ptr<void>, std::less<>> cache;
    return cache;
}

void Resources::ClearCache() {
    JsonPrefetch::End();
    // Ends the life of every document LoadJson has returned a pointer to; typed objects live on
    // while a caller still shares them.
    JsonCache().clear();
    TypedCache().clear();
}

std::optional<std::string> Resources::FilePath(std::string_view path, std::string_view extension) {
    // Resource paths are relative names inside data/: no absolute paths, no "..".
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path rel(path);
    for (const auto& part : rel)
        if (part == ".." || part == ".") return std::nullopt;
    // The extension is appended, not substituted, so a dot in the name survives: "maps/v1.2"
    // becomes "maps/v1.2.json" under the root.
    return (std::filesystem::path(g_root) / (std::string(path) + std::string(extension))).string();
}

bool Resources::Exists(std::string_view path, std::string_view extension) {
    auto file = FilePath(path, extension);
    std::error_code ec;
    // The error code overload doesn't throw; a file that can't be examined counts as absent.
    return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string_view extension) {
    auto file = FilePath(path, extension);
    if (!file) {
        DataReader::ReportFault(fmt::format("Resources: '{}' is not a resource path", path));
        return std::nullopt;
    }
    auto bytes = ReadFileBytes(*file);
    if (!bytes) DataReader::ReportFault(fmt::format("Resources: {} can't be opened", *file));
    return bytes;
}

std::optional<std::string> Resources::ReadFileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the file's size.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    // An empty file gives an empty string, not none; a short read gives none.
    if (size > 0 && !in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

void Resources::Prefetch(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    // Bad paths are skipped silently here; ReadJson reports them when they are asked for.
    for (const std::string& path : paths)
        if (auto file = FilePath(path)) files.push_back(std::move(*file));
    JsonPrefetch::Start(std::move(files));
}

void Resources::EndPrefetch() { JsonPrefetch::End(); }

std::optional<nlohmann::json> Resources::ReadJson(std::string_view path) {
    // Looks up by resolved file name, the same form Prefetch hands over.
    if (const auto file = FilePath(path))
        if (auto prefetched = JsonPrefetch::Take(*file)) return prefetched;
    auto text = LoadText(path, ".json");
    if (!text) return std::nullopt;
    DataReader reader(FilePath(path).value_or(std::string(path)));
    auto parsed = reader.Parse(*text);
    if (!parsed) reader.LogErrors();
    return parsed;
}

const nlohmann::json* Resources::LoadJson(std::string_view path) {
    auto& cache = JsonCache();
    if (auto it = cache.find(path); it != cache.end()) return &it->second;
    auto parsed = ReadJson(path);
    // Failures aren't cached, so the next call tries the file again.
    if (!parsed) return nullptr;
    auto [it, inserted] = cache.emplace(std::string(path), std::move(*parsed));
    // Map nodes don't move when others are added, so the pointer holds until ClearCache or
    // SetRoot.
    return &it->second;
}

}  // namespace engine
