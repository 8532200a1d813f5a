#pragma once
#include <string>
#include <vector>

namespace engine {

// The graphics quality levels, a host setting: their names and the one in use.
class QualitySettings {
public:
    static inline std::vector<std::string> names{"Low", "Medium", "High"};

    static int GetQualityLevel() { return level_; }
    // Ignored, with one log line, when the index names no level.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

private:
    static inline int level_ = 2;
};

} // namespace engine
