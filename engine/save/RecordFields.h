#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/save/SaveRecord.h"

namespace engine {

// Maps a game struct onto a SaveRecord by field name. The struct names its fields once:
//
//     struct Box {
//         int Count = 0;
//         glm::vec3 Position{};
//         template <class Self, class V>
//         static void Fields(Self& self, V&& field) {
//             field("Count", self.Count);
//             field("Position", self.Position);
//         }
//     };
//
// and ToRecord / FromRecord do the rest. Fields may be 32-bit integers, enumerations (stored as
// integers), floats, booleans, strings, glm::vec3, DateTime, structs that name their fields
// (nested records) and std::vector of any of these (lists). A derived record calls its base's
// Fields first. A type that cannot name its own fields gets them from a specialisation of
// RecordFieldsOf<T> with the same static Fields.
template <class T>
struct RecordFieldsOf;

template <class T>
concept OwnSaveFields = requires(T& t) { T::Fields(t, [](std::string_view, auto&) {}); };
template <class T>
concept ExternalSaveFields = requires(T& t) { RecordFieldsOf<T>::Fields(t, [](std::string_view, auto&) {}); };
template <class T>
concept SaveFieldsStruct = OwnSaveFields<T> || ExternalSaveFields<T>;

template <class T>
SaveRecord ToRecord(const T& value);
template <class T>
bool FromRecord(const SaveRecord& record, T& out);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
SaveField EncodeField(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return SaveField(v);
    } else if constexpr (std::is_enum_v<T>) {
        return SaveField(static_cast<int32_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= sizeof(int32_t), "save fields hold 32-bit integers");
        return SaveField(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, glm::vec3> || std::is_same_v<T, DateTime>) {
        return SaveField(v);
    } else if constexpr (IsVector<T>::value) {
        SaveList list;
        list.reserve(v.size());
        for (const auto& item : v) {
            list.push_back(EncodeField(item));
        }
        return SaveField(std::move(list));
    } else {
        static_assert(SaveFieldsStruct<T>, "a nested record must name its fields");
        return SaveField(ToRecord(v));
    }
}

// False when the field holds another kind than T; out is then left as it was.
template <class T>
bool DecodeField(const SaveField& f, T& out) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, glm::vec3> || std::is_same_v<T, DateTime>) {
        const T* v = f.As<T>();
        if (v) {
            out = *v;
        }
        return v != nullptr;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        const int32_t* v = f.As<int32_t>();
        if (v) {
            out = static_cast<T>(*v);
        }
        return v != nullptr;
    } else if constexpr (IsVector<T>::value) {
        const SaveList* list = f.As<SaveList>();
        if (!list) {
            return false;
        }
        T items;
        items.reserve(list->size());
        bool ok = true;
        for (const SaveField& item : *list) {
            typename T::value_type value{};
            ok = DecodeField(item, value) && ok;
            items.push_back(std::move(value));
        }
        out = std::move(items);
        return ok;
    } else {
        const SaveRecord* record = f.As<SaveRecord>();
        return record && FromRecord(*record, out);
    }
}

template <class T, class V>
void VisitFields(T& self, V&& visitor) {
    using Plain = std::remove_const_t<T>;
    if constexpr (OwnSaveFields<Plain>) {
        Plain::Fields(self, visitor);
    } else {
        RecordFieldsOf<Plain>::Fields(self, visitor);
    }
}

struct FieldWriter {
    SaveRecord& record;
    template <class V>
    void operator()(std::string_view name, const V& value) const {
        record.Append(name, EncodeField(value));
    }
};

struct FieldReader {
    const SaveRecord& record;
    bool ok = true;
    template <class V>
    void operator()(std::string_view name, V& value) {
        if (const SaveField* f = record.Find(name)) {
            ok = DecodeField(*f, value) && ok;
        }
    }
};

} // namespace detail

template <class T>
SaveRecord ToRecord(const T& value) {
    SaveRecord record;
    detail::VisitFields(value, detail::FieldWriter{record});
    return record;
}

// Fields missing from the record keep the values out already has (its defaults); a field of
// another kind is skipped and makes the result false.
template <class T>
bool FromRecord(const SaveRecord& record, T& out) {
    detail::FieldReader reader{record};
    detail::VisitFields(out, reader);
    return reader.ok;
}

template <class T>
T FromRecordOrDefault(const SaveRecord& record) {
    T value{};
    FromRecord(record, value);
    return value;
}

} // namespace engine
