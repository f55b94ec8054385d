#pragma once
// The text dialect of the CSV backups: ';' between fields, a double quote that toggles quoting wherever it
// stands, two double quotes inside quotes for one, one record per line, nothing trimmed.

#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

using CsvRecord = std::vector<std::string>;

// The field as written: unchanged unless it holds ';', '"', CR or LF, else enclosed in double quotes with
// every double quote doubled.
std::string quote_csv_field(std::string_view text);

// A text field as the backups write it: line breaks (CR LF, CR or LF) become one space each, because reading
// cuts lines before it splits fields and a quoted break would not come back; then quoted.
std::string csv_text_field(std::string_view text);

// The fields of one line given without its line end; always at least one (the empty line gives one empty
// field). A quote left open keeps the rest of the line in its field.
CsvRecord split_csv_line(std::string_view line);

// The lines of a text cut at each LF, as the backup reader cuts them (`LineSplitter`): a CR just before the
// LF goes with it. A final LF gives no empty last line; a CR elsewhere (also at the end of a last line
// without LF) stays.
std::vector<std::string> cut_csv_lines(std::string_view text);

} // namespace tavirex
