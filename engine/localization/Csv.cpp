#include "engine/localization/Csv.h"

namespace engine {

CsvDocument ParseCsv(std::string_view text) {
    CsvDocument doc;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false;
    bool fieldStarted = false; // something (even an empty quoted field) belongs to this row
    int line = 1;
    int rowLine = 1;

    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
    };
    auto endRow = [&] {
        if (fieldStarted || !row.empty()) {
            endField();
            doc.rows.push_back(std::move(row));
        }
        row.clear();
        fieldStarted = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            // Only a quote that opens a field starts quoting; elsewhere it is plain text.
            if (field.empty()) {
                inQuotes = true;
            } else {
                field += c;
            }
            fieldStarted = true;
            break;
        case ',':
            endField();
            fieldStarted = true;
            break;
        case '\r':
        case '\n':
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
            ++line;
            rowLine = line;
            break;
        default:
            field += c;
            fieldStarted = true;
            break;
        }
    }
    if (inQuotes) {
        doc.error = "a quoted field is not closed";
        doc.errorLine = rowLine;
        return doc;
    }
    endRow();
    return doc;
}

} // namespace engine
