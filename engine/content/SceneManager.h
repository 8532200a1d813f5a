#pragma once
#include <string>
#include <string_view>

namespace engine {

// Scenes by name: LoadScene("Start") reads scenes/Start.json under the content root.
class SceneManager {
public:
    // Checks the scene file first: a broken or missing scene logs its errors, changes nothing and
    // returns false. Otherwise destroys every object not marked DontDestroyOnLoad, at once, and
    // builds the new scene in one creation batch. Call it from the host, a routine or the
    // dispatcher, not from a callback of a behaviour the load destroys.
    static bool LoadScene(std::string_view name);
    // The last scene loaded into the current world; empty before the first.
    static std::string ActiveSceneName();
};

} // namespace engine
