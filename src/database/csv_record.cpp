/*
 * Turns field text into the backup dialect and back. Writing flattens line breaks before quoting;
 * reading cuts lines first and splits each one on its own, so no quoting state carries over to the
 * next line.
 */
#include "database/csv_record.h"

#include "platform/line_splitter.h"

namespace tavirex {

std::string quote_csv_field(std::string_view text) {
    if (text.find_first_of(";\"\n\r") == std::string_view::npos) return std::string(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    for (const char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csv_text_field(std::string_view text) {
    std::string flat;
    flat.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The text "a\r\nb\rc" becomes "a b c": only the CR of a pair is skipped.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF: one space, at the LF
        flat.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return quote_csv_field(flat);
}

CsvRecord split_csv_line(std::string_view line) {
    CsvRecord fields;
    std::string field;
    bool in_quotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // A doubled quote stands for one only while quoting is on: `"b;""c"` gives `b;"c`.
            if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else {
                in_quotes = !in_quotes;
            }
        } else if (c == ';' && !in_quotes) {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    // The last field has no separator after it, so "a;" gives two fields, the second empty.
    fields.push_back(std::move(field));
    return fields;
}

std::vector<std::string> cut_csv_lines(std::string_view text) {
    std::vector<std::string> lines;
    // No line can be longer than the whole text, and the sink returns success, so the status is
    // dropped.
    LineSplitter splitter(text.size());
    (void)splitter.feed(text, [&](std::string_view line) -> Status {
        lines.emplace_back(line);
        return {};
    });
    if (const auto last = splitter.unfinished()) lines.emplace_back(*last);
    return lines;
}

} // namespace tavirex
