#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

Resources::State& Resources::Get() {
    static State state;
    return state;
}

void Resources::SetRoot(std::string root) {
    Get().roots = {std::move(root)};
}
const std::string& Resources::Root() {
    return Get().roots.front();
}
void Resources::AddRoot(std::string root) {
    auto& roots = Get().roots;
    if (std::find(roots.begin(), roots.end(), root) == roots.end())
        roots.push_back(std::move(root));
}
const std::vector<std::string>& Resources::Roots() {
    return Get().roots;
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
    Get().loaders[type] = Registration{std::move(extensions), std::move(loader)};
}

// Resource paths are names inside the resources folder: no way out of it.
bool Resources::IsResourcePath(std::string_view path) {
    // A NUL would cut the name short on its way to the file system.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const auto step = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (step == ".." || step == "." || step.empty())
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string Resources::FileFor(std::type_index type, std::string_view path) {
    State& s = Get();
    auto reg = s.loaders.find(type);
    if (reg == s.loaders.end() || !IsResourcePath(path))
        return {};
    for (const std::string& root : s.roots)
        for (const std::string& ext : reg->second.extensions) {
            std::string file = root + "/" + std::string(path) + ext;
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                return file;
        }
    return {};
}

std::shared_ptr<Asset> Resources::Load(std::type_index type, std::string_view path) {
    State& s = Get();
    const auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end())
        return it->second;
    auto reg = s.loaders.find(type);
    if (reg == s.loaders.end()) {
        Log::Error("resource \"" + std::string(path) + "\": no loader for its type");
        return nullptr;
    }
    if (!IsResourcePath(path)) {
        Log::Error("resource \"" + std::string(path) + "\": not a resource path");
        return nullptr;
    }
    // A resource its loader refused stays refused until the cache is
    // cleared: a scene that refers to it a hundred times reads it once and
    // reports it once.
    if (s.refused.count(key) > 0 || s.refusedPaths.count(path) > 0)
        return nullptr;
    const std::string file = FileFor(type, path);
    if (file.empty()) {
        Log::Warning("resource \"" + std::string(path) + "\" not found under " + s.roots.front());
        return nullptr;
    }
    const std::uint64_t errorsBefore = Log::ErrorCount();
    std::shared_ptr<Asset> asset = reg->second.loader(file, path);
    if (!asset) {
        s.refused.insert(key);
        // The loader has said why, naming the file: once is enough.
        if (Log::ErrorCount() == errorsBefore)
            Log::Error("resource \"" + std::string(path) + "\" could not be read from " + file);
        return nullptr;
    }
    asset->SetResourcePath(std::string(path));
    s.cache[key] = asset;
    return asset;
}

void Resources::Add(std::type_index type, std::string_view path, std::shared_ptr<Asset> asset) {
    if (!asset)
        return;
    asset->SetResourcePath(std::string(path));
    Get().cache[std::make_pair(type, std::string(path))] = std::move(asset);
}

void Resources::Refuse(std::string_view path) {
    Get().refusedPaths.emplace(path);
}

void Resources::ForgetRefusals() {
    Get().refused.clear();
    Get().refusedPaths.clear();
}

void Resources::UnloadUnused() {
    // A file refused at one load may have been mended before the next.
    ForgetRefusals();
    auto& cache = Get().cache;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
}

void Resources::Clear(bool loaders) {
    Get().cache.clear();
    ForgetRefusals();
    if (loaders)
        Get().loaders.clear();
}

}  // namespace engine
