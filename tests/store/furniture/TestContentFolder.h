#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Resources.h"
#include "engine/platform/Platform.h"
#include "tests/support/FirstSave.h"

namespace shopfloor::testing {

// A content folder of the test's own that links every shipped entry (and every shipped template
// folder), with room for the test's templates under _Prefabs/Test. Made the content root for the
// whole test: changing the root unloads everything loaded, so one root must serve throughout. Its
// first save holds no furniture.
inline std::filesystem::path MakeTestContentFolder(const std::filesystem::path& where) {
    namespace fs = std::filesystem;
    const fs::path shipped(SHOPFLOOR_CONTENT_DIR);
    // Its own name, not "content": other fixtures write there. remove_all takes the links, never
    // what they point at.
    const fs::path root = where / "linked-content";
    fs::remove_all(root);
    fs::create_directories(root / "_Prefabs" / "Test");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const fs::path link = root / entry.path().filename();
        if (entry.path().filename() == "save.json") {
            WriteFirstSaveWithoutFurniture(link);
        } else if (entry.path().filename() != "_Prefabs" && !fs::exists(fs::symlink_status(link))) {
            fs::create_directory_symlink(entry.path(), link, ec);
        }
    }
    for (const auto& entry : fs::directory_iterator(shipped / "_Prefabs")) {
        const fs::path link = root / "_Prefabs" / entry.path().filename();
        if (entry.path().filename() != "Test" && !fs::exists(fs::symlink_status(link))) {
            fs::create_symlink(entry.path(), link, ec);
        }
    }
    engine::Resources::SetContentRoot(root);
    engine::Platform::SetContentDir(root);
    return root;
}

// Writes a template of the test under _Prefabs/Test and loads it.
inline engine::Template* WriteTestTemplate(const std::filesystem::path& root, const std::string& name,
                                           const std::string& json) {
    std::ofstream(root / "_Prefabs" / "Test" / (name + ".json")) << json;
    return engine::Resources::LoadTemplate("_Prefabs/Test/" + name);
}

} // namespace shopfloor::testing
