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
    std::getline(file, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

} // namespace

bool PageRange::Contains(int page) const {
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
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        const size_t dash = item.find('-');
        const int first = PageNumber(item.substr(0, dash), text);
        int last = first;
        if (dash != std::string::npos) {
            const std::string tail = item.substr(dash + 1);
            last = tail.empty() ? PageRange::kOpenEnd : PageNumber(tail, text);
            if (last < first) throw UsageError{"bad page range '" + text + "': " + item + " runs backwards"};
        }
        range.spans.emplace_back(first, last);
    } while (start <= text.size());
    return range;
}

Command ParseArguments(const std::vector<std::string>& arguments, const char* environmentPassword, Options* options) {
    bool sectionChosen = false, passwordGiven = false, optionsEnd = false;
    auto choose = [&](bool* section) {
        if (!sectionChosen) options->boxes = options->fonts = options->text = false;
        sectionChosen = true;
        *section = true;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw UsageError{"option " + a + " needs a value"};
            return arguments[++i];
        };
        auto setPassword = [&](std::string password) {
            if (passwordGiven) throw UsageError{"give at most one of --password and --password-file"};
            passwordGiven = true;
            options->password = std::move(password);
        };
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            options->files.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (a == "--help" || a == "-h") {
            return Command::kHelp;
        } else if (a == "--version") {
            return Command::kVersion;
        } else if (a == "--json") {
            options->json = true;
        } else if (a == "--boxes") {
            choose(&options->boxes);
        } else if (a == "--fonts") {
            choose(&options->fonts);
        } else if (a == "--text") {
            choose(&options->text);
        } else if (a == "--pages") {
            options->pages = ParsePageRange(value());
        } else if (a == "--password") {
            setPassword(value());
        } else if (a == "--password-file") {
            setPassword(ReadPasswordFile(value()));
        } else {
            // Never echo what follows "=": it may be a password.
            throw UsageError{"unknown option " + a.substr(0, a.find('='))};
        }
    }
    if (options->files.empty()) throw UsageError{"no file given"};
    if (!passwordGiven && environmentPassword) options->password = std::string(environmentPassword);
    return Command::kReport;
}

} // namespace info
