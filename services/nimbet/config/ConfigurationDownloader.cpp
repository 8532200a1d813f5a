/*
 * Downloads the configuration document, checks it and turns it into a record whose values are all
 * still text. A download subscribes to the shared data downloader; its completion is tried first
 * as fresh data, then the stored backup is tried, and the outcome is raised either way. LoadJson
 * guards the reading with size and nesting limits and turns reader exceptions into a logged false.
 * Field tables drive both reading and writing, so the two directions cannot drift apart.
 */
#include "services/nimbet/config/ConfigurationDownloader.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "services/nimbet/Logger.h"
#include "services/nimbet/NimbetDataDownloader.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/config/ConfigurationBackup.h"

namespace nimbet::Config {

namespace {

using nlohmann::json;

// The single subscription shared by all downloads. The token is meaningful only while subscribed
// is true.
struct DownloaderState {
    bool subscribed = false;
    engine::Event<const DownloadedData&>::Token token = 0;
    // Bumped by Reset: a handler left on a downloader of an earlier start hears nothing.
    uint64_t generation = 0;
};

DownloaderState& State() {
    static DownloaderState state;
    return state;
}

// A reading error carries the reader's message.
struct ReadError {
    std::string message;
};

// Deep nesting would make the reader (and the record's destruction) recurse without bound; the
// document needs three levels, so anything far deeper is refused before it is read.
bool NestingWithin(std::string_view text, int limit) {
    // Brackets inside a string do not nest, so strings are tracked: {"a":"[["} has depth 1. The
    // scan needs no memory beyond these three variables, however deep the text goes.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '"') {
                inString = false;
            }
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (ch == ']' || ch == '}') {
            // A stray closer can take the depth below zero; that does no harm to the limit, since
            // the JSON parser stops with an error at that same closer.
            --depth;
        }
    }
    return true;
}

// Decodes each sequence to its code point to judge it. For C2 A9 the lead byte leaves 2, and (2 <<
// 6) | 0x29 gives 0xA9, which is accepted.
bool ValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Leads C0 and C1 are left out because they could only start overlong forms of ASCII.
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must exist: with i = 3,
        // extra = 2 and a size of 5 the sequence is cut short.
        if (i + extra >= text.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0u) != 0x80u) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            // E0 80 80 decodes to 0, which needs no three bytes, and ED A0 80 decodes to the
            // surrogate 0xD800; both are refused.
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Every value of the document is text; a number written bare is taken as its text, null as
// absent. Anything else where text belongs is a reading error.
std::optional<std::string> ReadText(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number()) {
        // The parsed value is printed, not the original spelling: 60 becomes "60", but 1.50
        // becomes "1.5".
        return it->dump();
    }
    throw ReadError{std::string("field '") + name + "' must be text, found " + it->type_name()};
}

// Keeps absent and empty apart: a missing or null field gives no vector, while [] gives an empty
// one. A single bad element throws and so rejects the whole document.
template <class Record, class ReadOne>
std::optional<std::vector<Record>> ReadArray(const json& object, const char* name, ReadOne readOne) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_array()) {
        throw ReadError{std::string("field '") + name + "' must be an array, found " + it->type_name()};
    }
    std::vector<Record> records;
    records.reserve(it->size());
    for (const json& element : *it) {
        if (!element.is_object()) {
            throw ReadError{std::string("an element of '") + name + "' must be an object, found " +
                            element.type_name()};
        }
        records.push_back(readOne(element));
    }
    return records;
}

// The document's text fields, by name, read and written through the same tables.
template <class Record>
struct TextField {
    // The name must match the document's key exactly. A new text field needs a member in the
    // record and a row in its table; reading and writing then follow.
    const char* name;
    std::optional<std::string> Record::*member;
};
constexpr TextField<ConfigurationJson> DocumentFields[] = {
    {"app_id", &ConfigurationJson::app_id}, {"config_ts", &ConfigurationJson::config_ts},
    {"adn_ts", &ConfigurationJson::adn_ts}, {"cdn_ts", &ConfigurationJson::cdn_ts},
    {"meta_ts", &ConfigurationJson::meta_ts}};
constexpr TextField<NetworkJson> NetworkFields[] = {
    {"network_id", &NetworkJson::network_id}, {"type_id", &NetworkJson::type_id},
    {"network_iid", &NetworkJson::network_iid}, {"type_iid", &NetworkJson::type_iid},
    {"weight", &NetworkJson::weight}};
constexpr TextField<ContentJson> ContentFields[] = {
    {"name", &ContentJson::name},       {"type", &ContentJson::type},   {"file", &ContentJson::file},
    {"validto", &ContentJson::validto}, {"limit", &ContentJson::limit}, {"url", &ContentJson::url},
    {"metats", &ContentJson::metats},   {"filets", &ContentJson::filets}};
constexpr TextField<MetaJson> MetaFields[] = {{"key", &MetaJson::key}, {"value", &MetaJson::value}};

template <class Record, size_t N>
void ReadFields(const json& object, const TextField<Record> (&fields)[N], Record& record) {
    for (const TextField<Record>& field : fields) {
        record.*field.member = ReadText(object, field.name);
    }
}

template <class Record, size_t N>
auto ElementReader(const TextField<Record> (&fields)[N]) {
    // Capturing the table by reference holds only because the tables have static lifetime; a local
    // table would dangle once this function returned.
    return [&fields](const json& object) {
        Record record;
        ReadFields(object, fields, record);
        return record;
    };
}

// Throws ReadError on a wrong shape, so it must be called where that is caught, as LoadJson does.
// Only names in the tables and the three arrays are looked up; other fields are ignored.
ConfigurationJson ReadDocument(const json& doc) {
    if (!doc.is_object()) {
        throw ReadError{std::string("the document must be an object, found ") + doc.type_name()};
    }
    ConfigurationJson c;
    ReadFields(doc, DocumentFields, c);
    c.networks = ReadArray<NetworkJson>(doc, "networks", ElementReader(NetworkFields));
    c.content = ReadArray<ContentJson>(doc, "content", ElementReader(ContentFields));
    c.meta = ReadArray<MetaJson>(doc, "meta", ElementReader(MetaFields));
    return c;
}

template <class Record, size_t N>
json FieldsObject(const Record& record, const TextField<Record> (&fields)[N]) {
    json object = json::object();
    for (const TextField<Record>& field : fields) {
        // Absent fields are left out rather than written as null; empty text is still written.
        if (const std::optional<std::string>& text = record.*field.member) {
            object[field.name] = *text;
        }
    }
    return object;
}

template <class Record, size_t N>
void PutArray(json& doc, const char* name, const std::optional<std::vector<Record>>& records,
              const TextField<Record> (&fields)[N]) {
    if (!records) {
        return;
    }
    // The reference points into doc, so nothing else may be added to doc while the loop fills the
    // list.
    json& list = doc[name] = json::array();
    for (const Record& record : *records) {
        list.push_back(FieldsObject(record, fields));
    }
}

} // namespace

// Uses the content host as it stands now, so NimbetEndpoints::Load must have run for the
// configured host to count.
void ConfigurationDownloader::Download(const std::string& appKey) {
    std::string url = NimbetEndpoints::ConfigUrlTemplate();
    const size_t at = url.find("{0}");
    if (at != std::string::npos) {
        // Three is the length of "{0}". With the key "abc", "/{0}/config.json" becomes
        // "/abc/config.json"; the key goes in as given, with no URL escaping.
        url.replace(at, 3, appKey);
    }
    DownloadFromUrl(url);
}

void ConfigurationDownloader::DownloadFromUrl(const std::string& url) {
    DownloaderState& s = State();
    NimbetDataDownloader& downloader = NimbetDataDownloader::Instance();
    if (!s.subscribed) {
        // Copied into the handler, so that after Reset bumps the shared counter the old handler's
        // number no longer matches and it does nothing.
        const uint64_t generation = s.generation;
        s.token = downloader.OnDataDownloadCompleted.Add([generation](const DownloadedData& data) {
            if (State().generation == generation) {
                OnDownloadCompleted(data);
            }
        });
        s.subscribed = true;
    }
    // Comes after subscribing, so a completion raised before this call returns is still heard.
    downloader.Download(DataId, url);
}

void ConfigurationDownloader::OnDownloadCompleted(const DownloadedData& data) {
    // A completion with another tag belongs to some other download; returning here keeps the
    // subscription for ours.
    if (data.DataId != DataId) {
        return;
    }
    DownloadConfigResult result;
    if (data.Success && data.Data && !data.Data->empty()) {
        // Copied into a string because the text travels on in the result, where the facade can
        // back it up.
        std::string text(data.Data->begin(), data.Data->end());
        if (!ValidUtf8(text)) {
            Logger::Error("the downloaded config is not UTF-8 text");
        } else if (LoadJson(text, result.ConfigurationJson)) {
            result.Success = true;
            result.Text = std::move(text);
            result.FreshDownload = true;
        } else {
            // A captive portal or an error page: the last good document serves better.
            Logger::Error("the downloaded config is not a JSON document");
        }
    }
    if (!result.Success) {
        Logger::Info("Couldn't download config file, trying to reach a backup");
        // Reached after a failed or empty download as well as an unreadable one. FreshDownload
        // stays false, so the facade does not store the backup over itself.
        std::string backup = ConfigurationBackup::GetLastSavedConfig();
        if (LoadJson(backup, result.ConfigurationJson)) {
            result.Success = true;
            result.Text = std::move(backup);
        }
    }
    // Unsubscribed before the handlers run, so one of them may start another download.
    DownloaderState& s = State();
    if (s.subscribed) {
        NimbetDataDownloader::Instance().OnDataDownloadCompleted.Remove(s.token);
        s.subscribed = false;
    }
    // Raised on failure too, with Success false and an empty record, so a listener is not left
    // waiting.
    OnDownloadConfigCompleted.Raise(result);
}

bool ConfigurationDownloader::LoadJson(const std::string& text, ConfigurationJson& configJson) {
    // Cleared first, so each early return below leaves an empty record instead of a previous
    // document's values.
    configJson = ConfigurationJson{};
    if (text.empty()) {
        return false;
    }
    // The cheap checks come before the parser, which would already have spent the memory or the
    // stack. A text of exactly the limit, 16777216 bytes, still passes.
    if (text.size() > MaxDocumentBytes) {
        Logger::Error("config document of " + std::to_string(text.size()) + " bytes is larger than " +
                      std::to_string(MaxDocumentBytes));
        return false;
    }
    if (!NestingWithin(text, MaxNesting)) {
        Logger::Error("config document nests deeper than " + std::to_string(MaxNesting) + " levels");
        return false;
    }
    try {
        // The record is assigned only once the whole document has been read, so a failure halfway
        // hands out no partial result.
        configJson = ReadDocument(json::parse(text));
        return true;
    } catch (const json::exception& e) {
        Logger::Error(e.what());
    } catch (const ReadError& e) {
        Logger::Error(e.message);
    }
    configJson = ConfigurationJson{};
    return false;
}

// Arrays keep the difference between absent and empty, so LoadJson reads back the same shape.
// Bytes that are not UTF-8 come back as replacement characters.
std::string ConfigurationDownloader::ToIndentedJson(const ConfigurationJson& c) {
    json doc = FieldsObject(c, DocumentFields);
    PutArray(doc, "networks", c.networks, NetworkFields);
    PutArray(doc, "content", c.content, ContentFields);
    PutArray(doc, "meta", c.meta, MetaFields);
    // Replace: a text field may hold bytes that are not UTF-8 (the record may come from anywhere).
    return doc.dump(4, ' ', false, json::error_handler_t::replace);
}

void ConfigurationDownloader::Reset() {
    DownloaderState& s = State();
    // The downloader of an earlier start may be gone with its world: forget the handler rather
    // than reach for it; the generation keeps it deaf if it lives on.
    s.subscribed = false;
    s.token = 0;
    // Must change on every reset: a handler from before it compares its own copy with this number.
    ++s.generation;
    OnDownloadConfigCompleted.Clear();
}

} // namespace nimbet::Config
