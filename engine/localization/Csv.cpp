/*
 * Splits CSV text into rows of fields in one pass, switching between quoted and unquoted reading.
 * endField and endRow move finished pieces into the document, while line and column counters
 * follow the scan to locate problems. Stray quoting is kept as text and counted; an unclosed quote
 * ends in an error without its row.
 */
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
    int column = 0;       // of the current character, in characters from 1
    int fieldLine = 1;    // where the current field starts
    int fieldColumn = 1;
    bool fieldMalformed = false;
    bool closedQuote = false; // the field's quoted part has ended

    auto markMalformed = [&] {
        // A field counts once however many stray quotes it has, and only the first such field sets
        // the reported position.
        if (fieldMalformed) {
            return;
        }
        fieldMalformed = true;
        if (doc.malformedCount++ == 0) {
            doc.malformedLine = fieldLine;
            doc.malformedColumn = fieldColumn;
        }
    };

    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        fieldMalformed = false;
        closedQuote = false;
    };
    auto endRow = [&] {
        // A blank line adds no row, but a line holding only "" adds a row with one empty field.
        if (fieldStarted || !row.empty()) {
            endField();
            doc.rows.push_back(std::move(row));
        }
        row.clear();
        fieldStarted = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column; // UTF-8 continuation bytes belong to the character before
        }
        if (!inQuotes && !fieldStarted && field.empty() && c != '\r' && c != '\n') {
            fieldLine = line;
            fieldColumn = column;
        }
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                    ++column;
                } else {
                    inQuotes = false;
                    closedQuote = true;
                }
            } else {
                // In a quoted CRLF the CR is passed over and the LF counts, so the pair is one
                // line; both characters stay in the field.
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
                    ++line;
                    column = 0;
                }
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            // Only a quote that opens a field starts quoting; elsewhere it is plain text.
            if (field.empty() && !closedQuote) {
                inQuotes = true;
            } else {
                field += c;
                markMalformed();
            }
            fieldStarted = true;
            break;
        case ',':
            endField();
            // A comma promises another field, so "a," gives two. With the flag set, the
            // start-of-field check above will not fire again, so the position is set here.
            fieldStarted = true;
            fieldLine = line;
            fieldColumn = column + 1;
            break;
        case '\r':
        case '\n':
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
            fieldMalformed = false;
            closedQuote = false;
            ++line;
            rowLine = line;
            column = 0;
            break;
        default:
            if (closedQuote) {
                markMalformed();
            }
            field += c;
            fieldStarted = true;
            break;
        }
    }
    if (inQuotes) {
        doc.error = "a quoted field is not closed";
        // Reports where the row began, since the open quote has swallowed everything up to the end
        // of the text.
        doc.errorLine = rowLine;
        return doc;
    }
    // Stores a last row that has no line break after it; after a final line break this adds
    // nothing.
    endRow();
    return doc;
}

} // namespace engine
