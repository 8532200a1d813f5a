/*
 * Checks all content by loading it and collecting the errors that the loaders log. Registration
 * errors are added first, then each .json file under the root is passed to the loader that its
 * name or top-level key selects. The loaders' return values are ignored; a LogCapture spanning the
 * loop supplies the messages.
 */
#include "engine/content/ContentCheck.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.h"
#include "engine/content/LayerNames.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace engine {

std::vector<std::string> CheckContent() {
    std::vector<std::string> errors;
    for (const std::string& e : TypeRegistry::RegistrationErrors()) {
        errors.push_back("Type registration: " + e);
    }
    const std::filesystem::path root = Resources::ContentRoot();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        errors.push_back(root.string() + ": no content folder");
        return errors;
    }
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            files.push_back(std::filesystem::relative(it->path(), root).generic_string());
        }
    }
    // Sorted so that files are checked, and errors listed, in an order that does not depend on the
    // file system.
    std::sort(files.begin(), files.end());

    LogCapture capture;
    for (const std::string& rel : files) {
        std::string normalized;
        Json doc;
        if (!Resources::ReadJson(rel, normalized, doc)) {
            continue;
        }
        // Recognised by its path at the root, before the top-level keys are looked at.
        if (rel == "layers.json") {
            LoadLayerNames(rel);
        } else if (!doc.is_object()) {
            continue; // a text resource
        } else if (doc.contains("scene")) {
            ContentFile::Prepare(doc, rel, ContentFile::Kind::Scene);
        } else if (doc.contains("template")) {
            Resources::LoadTemplate(rel);
        } else if (doc.contains("asset")) {
            Resources::LoadDataAsset(rel);
        }
    }
    for (const LogLine& line : capture.Lines()) {
        // Warnings do not count, and registration errors were already added at the top, so taking
        // them here would list them twice.
        if (line.level == LogLevel::Error && line.text.rfind("Type registration: ", 0) != 0) {
            errors.push_back(line.text);
        }
    }
    return errors;
}

std::vector<std::string> CheckContent(const std::filesystem::path& root) {
    // The new root stays set after the check; nothing here restores the previous one.
    Resources::SetContentRoot(root);
    return CheckContent();
}

} // namespace engine
