#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Comma-separated text as spreadsheets write it (RFC 4180): quoted fields may hold commas, line
// breaks and doubled quotes; lines end in CRLF, LF or CR; a leading UTF-8 byte-order mark is
// dropped. Malformed quoting (a stray quote inside an unquoted field, text after a closing quote)
// is read as written and reported through `malformedLine`, so the table still loads.
struct CsvDocument {
    std::vector<std::vector<std::string>> rows;
    // Empty when the whole text parsed; otherwise what went wrong, and `rows` holds the rows
    // before the broken one.
    std::string error;
    // 1-based line on which the broken row starts.
    int errorLine = 0;
    // Fields with malformed quoting, and where the first of them starts (1-based line, and
    // column in characters); 0 when there are none.
    int malformedCount = 0;
    int malformedLine = 0;
    int malformedColumn = 0;
};

CsvDocument ParseCsv(std::string_view text);

} // namespace engine
