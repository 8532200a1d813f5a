#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/DateTime.h"

namespace engine {

class SaveField;

// A structured save value: fields stored by name, in the order they were added. The engine knows
// nothing of the game's record types; RecordFields.h maps a struct onto this.
class SaveRecord {
public:
    struct Field;

    SaveRecord();
    SaveRecord(const SaveRecord&);
    SaveRecord(SaveRecord&&) noexcept;
    SaveRecord& operator=(const SaveRecord&);
    SaveRecord& operator=(SaveRecord&&) noexcept;
    ~SaveRecord();

    const SaveField* Find(std::string_view name) const;
    SaveField* Find(std::string_view name);
    // Replaces the field of that name, or appends it.
    void Set(std::string_view name, SaveField value);
    // Appends without looking for an existing field of that name (the mapping writes each once).
    void Append(std::string_view name, SaveField value);
    bool Remove(std::string_view name);

    const std::vector<Field>& Fields() const { return fields_; }
    // Defined below, once Field is complete.
    size_t Size() const;
    void Reserve(size_t count);

    friend bool operator==(const SaveRecord& a, const SaveRecord& b);

private:
    std::vector<Field> fields_;
};

using SaveList = std::vector<SaveField>;

enum class SaveFieldKind : uint8_t { Int = 1, Float, Bool, String, Vector3, DateTime, Record, List };

// One value inside a record: a number, flag, text, 3-float vector, date and time, nested record or
// list of values.
class SaveField {
public:
    using Storage = std::variant<int32_t, float, bool, std::string, glm::vec3, DateTime, SaveRecord, SaveList>;

    SaveField() : value_(int32_t{0}) {}
    SaveField(int32_t v) : value_(v) {}
    SaveField(float v) : value_(v) {}
    SaveField(bool v) : value_(v) {}
    SaveField(std::string v) : value_(std::move(v)) {}
    SaveField(const char* v) : value_(std::string(v)) {}
    SaveField(glm::vec3 v) : value_(v) {}
    SaveField(DateTime v) : value_(v) {}
    SaveField(SaveRecord v) : value_(std::move(v)) {}
    SaveField(SaveList v) : value_(std::move(v)) {}

    SaveFieldKind Kind() const { return static_cast<SaveFieldKind>(value_.index() + 1); }

    // The value when it is of kind T, else null.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&value_);
    }
    template <class T>
    T* As() {
        return std::get_if<T>(&value_);
    }

    const Storage& Value() const { return value_; }

    friend bool operator==(const SaveField& a, const SaveField& b) { return a.value_ == b.value_; }

private:
    Storage value_;
};

struct SaveRecord::Field {
    std::string name;
    SaveField value;

    friend bool operator==(const Field& a, const Field& b) = default;
};

inline size_t SaveRecord::Size() const { return fields_.size(); }
inline void SaveRecord::Reserve(size_t count) { fields_.reserve(count); }

} // namespace engine
