// SPDX-License-Identifier: Apache-2.0
// The strict parsing of kestrin-info's arguments: an unknown option, a
// missing value, a bad range or a password given twice is a usage error.
#include "options.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace info {

namespace {

// A page number: one to nine decimal digits, from 1.
int PageNumber(const std::string& digits, const std::string& range) {
    // An item such as "-3" or the gap in "1,,2" arrives here as empty digits. The cap of nine
    // digits keeps std::stoi from overflowing: 999999999 still fits a 32-bit int.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{"bad page range '" + range + "': expected N, N-M or N- separated by commas"};
    const int number = std::stoi(digits);
    if (number < 1) throw UsageError{"bad page range '" + range + "': pages count from 1"};
    return number;
}

// The first line of the file, without its line end. The file's text is not
// quoted in any message.
std::string ReadPasswordFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw UsageError{"cannot read the password file '" + path + "': " + std::strerror(errno)};
    std::string password;
    // An empty file leaves the password empty, and the caller still counts it as given.
    std::getline(file, password);
    // getline stops at "\n" and the binary mode converts nothing, so a CRLF file leaves one "\r"
    // to drop.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

} // namespace

bool PageRange::Contains(int page) const {
    // No spans means that no range was given: ParsePageRange adds at least one or throws.
    if (spans.empty()) return true;
    for (const auto& span : spans)
        if (page >= span.first && page <= span.second) return true;
    return false;
}

// "1-3,7,10-": each item N, N-M (M not below N) or N-.
PageRange ParsePageRange(const std::string& text) {
    PageRange range;
    size_t start = 0;
    do {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // After the last item start passes text.size(), which ends the loop. After a trailing
        // comma it equals text.size(): "1," sets start to 2, the loop runs once more and
        // PageNumber rejects the empty item.
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        const size_t dash = item.find('-');
        const int first = PageNumber(item.substr(0, dash), text);
        int last = first;
        if (dash != std::string::npos) {
            // Only the first dash splits, so "1-2-3" leaves the tail "2-3", which PageNumber
            // rejects for its dash.
            const std::string tail = item.substr(dash + 1);
            // kOpenEnd is the largest 32-bit int, so Contains can compare an open span like a
            // closed one.
            last = tail.empty() ? PageRange::kOpenEnd : PageNumber(tail, text);
            if (last < first) throw UsageError{"bad page range '" + text + "': " + item + " runs backwards"};
        }
        // Spans keep the order typed and may overlap; Contains needs only one match.
        range.spans.emplace_back(first, last);
    } while (start <= text.size());
    return range;
}

Command ParseArguments(const std::vector<std::string>& arguments, const char* environmentPassword, Options* options) {
    bool sectionChosen = false, passwordGiven = false, optionsEnd = false, formatChosen = false;
    auto choose = [&](bool* section) {
        // The first section option clears the defaults and later ones add to it: "--text" gives
        // text alone, "--text --boxes" gives both. The clearing must come before *section is set,
        // since section points at one of these three.
        if (!sectionChosen) options->boxes = options->fonts = options->text = false;
        sectionChosen = true;
        *section = true;
    };
    auto format = [&](Format chosen) {
        // Repeating the same format is accepted; only a different second one throws.
        if (formatChosen && options->format != chosen) throw UsageError{"give at most one of --json and --tsv"};
        formatChosen = true;
        options->format = chosen;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as file names, as does everything after "--".
        if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
            options->files.push_back(argument);
            continue;
        }
        // "--name=value": the name alone is the option. Nothing after "=" is
        // ever echoed: it may be a password.
        const size_t equals = argument.find('=');
        const std::string a = argument.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        auto value = [&]() -> std::string {
            if (inlineValue) return argument.substr(equals + 1);
            if (i + 1 >= arguments.size()) throw UsageError{"option " + a + " needs a value"};
            // Moves the loop's own index, so the value is not parsed again as an option. It is
            // taken even when it begins with a dash.
            return arguments[++i];
        };
        auto flag = [&]() {
            if (inlineValue) throw UsageError{"option " + a + " takes no value"};
        };
        auto setPassword = [&](std::string password) {
            if (passwordGiven) throw UsageError{"give at most one of --password and --password-file"};
            passwordGiven = true;
            options->password = std::move(password);
        };
        if (a == "--pages") {
            options->pages = ParsePageRange(value());
        } else if (a == "--password") {
            setPassword(value());
        } else if (a == "--password-file") {
            setPassword(ReadPasswordFile(value()));
        } else if (a == "--" || a == "--help" || a == "-h" || a == "--version" || a == "--json" || a == "--tsv" ||
                   a == "--pretty" || a == "--boxes" || a == "--fonts" || a == "--text") {
            flag();
            if (a == "--") optionsEnd = true;
            // Returns at once: later arguments go unchecked and no file is needed, but an error in
            // an earlier argument has already thrown.
            if (a == "--help" || a == "-h") return Command::kHelp;
            if (a == "--version") return Command::kVersion;
            if (a == "--json") format(Format::kJson);
            if (a == "--tsv") format(Format::kTsv);
            if (a == "--pretty") options->pretty = true;
            if (a == "--boxes") choose(&options->boxes);
            if (a == "--fonts") choose(&options->fonts);
            if (a == "--text") choose(&options->text);
        } else {
            throw UsageError{"unknown option " + a};
        }
    }
    // Checked after the loop, so that --pretty may come before --json.
    if (options->pretty && options->format != Format::kJson) throw UsageError{"--pretty goes with --json"};
    if (options->files.empty()) throw UsageError{"no file given"};
    // A password option wins even when its value is empty. A variable that is set but empty still
    // gives a password, unlike a null pointer.
    if (!passwordGiven && environmentPassword) options->password = std::string(environmentPassword);
    return Command::kReport;
}

} // namespace info
