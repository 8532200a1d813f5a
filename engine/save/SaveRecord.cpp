/*
 * Holds named values in a vector and looks them up by a linear, exact name search, so lookup cost
 * grows with the number of fields. Where a name occurs twice, Find, Set and Remove act on the
 * first match.
 */
#include "engine/save/SaveRecord.h"

#include <algorithm>

namespace engine {

// Defaulted here because Field is still incomplete in the class body, where the vector's copy and
// destruction could not be compiled.
SaveRecord::SaveRecord() = default;
SaveRecord::SaveRecord(const SaveRecord&) = default;
SaveRecord::SaveRecord(SaveRecord&&) noexcept = default;
SaveRecord& SaveRecord::operator=(const SaveRecord&) = default;
SaveRecord& SaveRecord::operator=(SaveRecord&&) noexcept = default;
SaveRecord::~SaveRecord() = default;

const SaveField* SaveRecord::Find(std::string_view name) const {
    for (const Field& f : fields_) {
        if (f.name == name) {
            return &f.value;
        }
    }
    return nullptr;
}

SaveField* SaveRecord::Find(std::string_view name) {
    return const_cast<SaveField*>(static_cast<const SaveRecord*>(this)->Find(name));
}

void SaveRecord::Set(std::string_view name, SaveField value) {
    if (SaveField* existing = Find(name)) {
        *existing = std::move(value);
        return;
    }
    Append(name, std::move(value));
}

void SaveRecord::Append(std::string_view name, SaveField value) {
    fields_.push_back(Field{std::string(name), std::move(value)});
}

bool SaveRecord::Remove(std::string_view name) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.name == name; });
    if (it == fields_.end()) {
        return false;
    }
    // Later fields shift down, so pointers from Find to this field or a later one stop being
    // valid.
    fields_.erase(it);
    return true;
}

// Order counts: the same fields added in another order compare unequal.
bool operator==(const SaveRecord& a, const SaveRecord& b) { return a.fields_ == b.fields_; }

} // namespace engine
