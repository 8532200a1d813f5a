#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Event.h"
#include "services/nimbet/config/Configuration.h"

namespace nimbet {
struct DownloadedData;
}

namespace nimbet::Config {

// Fetches the remote configuration document tagged "_nimbet_config", falling back to the copy of
// the last good document stored on the device, and reads it into a record.
class ConfigurationDownloader {
public:
    static constexpr const char* DataId = "_nimbet_config";

    // Raised once per download, on the main thread.
    static inline engine::Event<const DownloadConfigResult&> OnDownloadConfigCompleted;

    // DownloadFromUrl with the configuration address of the application key.
    static void Download(const std::string& appKey);
    static void DownloadFromUrl(const std::string& url);

    // Reads a document into the record; false (the reader's message logged) when it is not JSON
    // of the expected shape, and for an empty text. Writes no backup: the facade does, once the
    // document parsed.
    static bool LoadJson(const std::string& json, ConfigurationJson& configJson);

    // The record as an indented JSON document, present fields only (for the log, and readable
    // again by LoadJson).
    static std::string ToIndentedJson(const ConfigurationJson& configJson);

    // What LoadJson reads at most: the text's size, and how deeply arrays and objects nest (the
    // document needs three levels).
    static constexpr size_t MaxDocumentBytes = 16u << 20;
    static constexpr int MaxNesting = 16;

    // Back to a fresh start: no subscription, no handler.
    static void Reset();

private:
    static void OnDownloadCompleted(const DownloadedData& data);
};

} // namespace nimbet::Config
