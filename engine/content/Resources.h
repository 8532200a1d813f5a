#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/DataAsset.h"

namespace engine {

class Template;
struct Sprite;
struct TextAsset;

// Loads authored content by path under one content root: templates, data assets, text and
// sprites, each loaded once per path and kept (a failed load is remembered too and reports one
// line per later request). Paths are relative to the root, with '/' separators and no "..";
// ".json" may be left out for templates and data assets, as may the extension of text (.txt,
// .json) and sprites (.png, .jpg). Main thread only.
class Resources {
public:
    // The host sets it (the executable's --content DIR); until then it is $SHOPFLOOR_CONTENT_DIR,
    // or "content" in the working folder. Setting another root forgets every loaded resource and
    // applies the new root's layers.json.
    static void SetContentRoot(const std::filesystem::path& root);
    static const std::filesystem::path& ContentRoot();

    // T is Template, TextAsset, Sprite or a DataAsset subclass. Null (with a log line) when the
    // file is missing, broken or of another type.
    template <class T>
    static T* Load(std::string_view path);

    static Template* LoadTemplate(std::string_view path);
    static DataAsset* LoadDataAsset(std::string_view path);
    static TextAsset* LoadText(std::string_view path);
    static Sprite* LoadSprite(std::string_view path);

    // Forgets every loaded resource, for tests that rewrite content files. Pointers handed out
    // before dangle.
    static void UnloadAll();

    // Reads a content file: normalized is the path as the content names it (extension found).
    // False with one log line when the path is not a content path or no file is there.
    static bool ReadFile(std::string_view path, std::initializer_list<const char*> extensions, std::string& normalized,
                         std::string& text);

    // Reads and parses a JSON content file; false with one log line (naming the place of a
    // syntax error) when it cannot.
    static bool ReadJson(std::string_view path, std::string& normalized, nlohmann::ordered_json& doc);

    // The path as the content names it, with its extension found; false with one log line when
    // it is not a content path or no file is there.
    static bool Locate(std::string_view path, std::initializer_list<const char*> extensions, std::string& rel);

private:
    static void ReportWrongType(const DataAsset& asset, const std::type_info& wanted);
};

template <class T>
T* Resources::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, Template>) {
        return LoadTemplate(path);
    } else if constexpr (std::is_same_v<T, TextAsset>) {
        return LoadText(path);
    } else if constexpr (std::is_same_v<T, Sprite>) {
        return LoadSprite(path);
    } else {
        static_assert(std::is_base_of_v<DataAsset, T>, "Resources::Load takes Template, TextAsset, Sprite or a DataAsset");
        DataAsset* asset = LoadDataAsset(path);
        T* typed = dynamic_cast<T*>(asset);
        if (asset && !typed) {
            ReportWrongType(*asset, typeid(T));
        }
        return typed;
    }
}

} // namespace engine
