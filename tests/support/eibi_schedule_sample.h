#pragma once
// A generated EiBi schedule shaped like the real file: the "kHz:75;..." header, eleven ';'-separated fields
// per line, frequencies with fractions of a kHz, and now and then a station name in Latin-1 (invalid UTF-8).

#include <cstddef>
#include <string>

namespace tavirex::test_support {

struct EibiSampleOptions {
    std::size_t lines = 12'000;
    bool crlf = false;
};

// Line i (from 0): frequency 2300 kHz + i * 1.5 kHz, station "Station <i>" (or "R\xE9gion <i>" for every
// 50th line, with a Latin-1 byte), time "0000-2400", language "E", target "Eu".
inline std::string eibi_sample_line(std::size_t i) {
    const std::size_t tenths = 23000 + i * 15;
    std::string frequency = std::to_string(tenths / 10);
    if (tenths % 10 != 0) frequency += "." + std::to_string(tenths % 10);
    const std::string station = (i % 50 == 49 ? "R\xE9gion " : "Station ") + std::to_string(i);
    return frequency + ";0000-2400;Mo-Fr;D; " + station + " ;E;Eu;remark;1;;";
}

inline std::uint64_t eibi_sample_frequency(std::size_t i) {
    return 2'300'000 + i * 1'500;
}

inline std::string eibi_sample_schedule(const EibiSampleOptions& options = {}) {
    const std::string end = options.crlf ? "\r\n" : "\n";
    std::string text = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
                       "Start:60;Stop:60;" +
                       end;
    text.reserve(options.lines * 56);
    for (std::size_t i = 0; i < options.lines; ++i)
        text += eibi_sample_line(i) + end;
    return text;
}

} // namespace tavirex::test_support
