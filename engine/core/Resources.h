#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// Anything loaded by resource path: clips, sprites, templates, data assets.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

private:
    std::string resourcePath_;
};

// Resources by path ("UI/Main_UI", "Audio/Get", "广告参数SO"), loaded on first
// use from <root>/<path>.<extension> and kept. A missing or broken resource is
// none (with a log line), never a crash; a broken one is remembered as
// refused, so it is read and reported once, not at every reference.
//
// Each asset type registers how it is read: the file extensions it looks for
// and a loader from a file path. Modules register their types at start-up
// (for example the audio module registers ".wav" for clips).
class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& file,
                                                        std::string_view resourcePath)>;

    // The folder resource paths are relative to (the assets' "Resources").
    // Setting it drops the extra roots.
    static void SetRoot(std::string root);
    static const std::string& Root();
    // A further folder searched after the root, for assets the build
    // generates (synthesised clips, sprites) rather than authors.
    static void AddRoot(std::string root);
    static const std::vector<std::string>& Roots();

    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
        RegisterLoader(std::type_index(typeid(T)), std::move(extensions), std::move(loader));
    }
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader);

    // Loads (or returns the kept copy of) the resource of type T at `path`.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(std::type_index(typeid(T)), path));
    }
    static std::shared_ptr<Asset> Load(std::type_index type, std::string_view path);

    // Puts an asset in the cache under `path` (tests, generated assets).
    template <class T>
    static void Add(std::string_view path, std::shared_ptr<T> asset) {
        Add(std::type_index(typeid(T)), path, std::static_pointer_cast<Asset>(std::move(asset)));
    }
    static void Add(std::type_index type, std::string_view path, std::shared_ptr<Asset> asset);

    // Marks `path` refused for every type, as a checker does with a file it
    // found unreadable and has already reported.
    static void Refuse(std::string_view path);
    // Forgets which resources were refused, so each is tried once more: a
    // scene load starts with it.
    static void ForgetRefusals();
    // Drops kept resources that nothing else refers to, and forgets which
    // ones were refused (their files may have been mended).
    static void UnloadUnused();
    // Drops every kept resource and every refusal (and, with `loaders`,
    // every registration).
    static void Clear(bool loaders = false);

    // True when `path` names something inside the resources folder: relative,
    // no empty, "." or ".." steps. Paths read from files are checked with it.
    static bool IsResourcePath(std::string_view path);

    // The file a resource path would load from, or "" when none exists.
    static std::string FileFor(std::type_index type, std::string_view path);

private:
    struct Registration {
        std::vector<std::string> extensions;
        Loader loader;
    };
    struct State {
        std::vector<std::string> roots{"assets/Resources"};
        std::map<std::type_index, Registration> loaders;
        std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
        // What a loader refused since the cache was last cleared.
        std::set<std::pair<std::type_index, std::string>> refused;
        std::set<std::string, std::less<>> refusedPaths;  // for every type
    };
    static State& Get();
};

}  // namespace engine
