// SPDX-License-Identifier: Apache-2.0
// kestrin-info [OPTIONS] FILE...
// Prints what the library reports about each PDF file, as text, as
// tab-separated rows or as JSON (kestrin-info --help, and the man page
// kestrin-info.1). It is written over the public header alone, as a host
// would be.
#include <kestrin/kestrin.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "options.h"
#include "report.h"

namespace {

constexpr int kExitRead = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class TextSink : public info::Sink {
public:
    explicit TextSink(const info::Options& options) : options_(options) {}
    void Begin(const info::Json& head) override {
        if (!first_) std::printf("\n");
        first_ = false;
        readAsStored_ = info::ReadAsStored(head);
        info::PrintSummary(head);
    }
    void BeginPage(const info::Json& page) override { info::PrintPage(page, options_, readAsStored_); }
    void TextEntry(const info::Json& entry) override { info::PrintTextEntry(entry); }
    void EndPage(const info::Json* textError) override {
        if (textError) info::PrintTextError(*textError);
    }
    void End() override { std::fflush(stdout); }

private:
    const info::Options& options_;
    bool first_ = true;
    bool readAsStored_ = false;
};

// One JSON document a file, written as it comes: the head's fields, then
// "pages", each page's fields, then its "text" one operator at a time, and
// "errors" of the walk after it. Each document takes one line (JSON Lines),
// however many files; with --pretty it is indented as nlohmann::json
// indents. Invalid UTF-8 (only a file name can hold it) becomes U+FFFD.
class JsonSink : public info::Sink {
public:
    JsonSink(const info::Options& options, bool lines) : options_(options), lines_(lines) {}
    void Begin(const info::Json& head) override {
        std::string text = Dump(head);
        pages_ = head.contains("encryption");
        if (pages_) text = Open(text, "pages");
        std::fputs(text.c_str(), stdout);
        pageCount_ = 0;
    }
    void BeginPage(const info::Json& page) override {
        walk_ = options_.text && page["opened"].get<bool>();
        std::string text = Dump(page);
        if (walk_) text = Open(text, "text");
        std::fputs(((pageCount_++ ? "," : "") + Indented(text, 4)).c_str(), stdout);
        entryCount_ = 0;
    }
    void TextEntry(const info::Json& entry) override {
        std::fputs(((entryCount_++ ? "," : "") + Indented(Dump(entry), 8)).c_str(), stdout);
    }
    void EndPage(const info::Json* textError) override {
        if (walk_) {
            std::fputs(Close(entryCount_, 6).c_str(), stdout);
            if (textError) {
                const std::string errors = Dump(info::Json{{"text", *textError}});
                std::fputs(lines_ ? (",\"errors\":" + errors).c_str()
                                  : (",\n      \"errors\": " + Indented(errors, 6).substr(7)).c_str(),
                           stdout);
            }
            std::fputs(lines_ ? "}" : "\n    }", stdout);
        }
    }
    void End() override {
        if (pages_) std::fputs((Close(pageCount_, 2) + "}").c_str(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }

private:
    std::string Dump(const info::Json& value) const {
        return value.dump(lines_ ? -1 : 2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // An object's text without its closing "}", with the array field
    // "key" opened at its end.
    std::string Open(std::string text, const char* key) const {
        text.erase(text.size() - (lines_ ? 1 : 2)); // "}" (indented: "\n}")
        return text + (lines_ ? ",\"" : ",\n  \"") + key + (lines_ ? "\":[" : "\": [");
    }
    // The array's closing "]", on its own line at depth spaces when it has
    // elements and the document is indented.
    std::string Close(int elements, int depth) const {
        if (lines_) return "]";
        return elements ? "\n" + std::string(static_cast<size_t>(depth), ' ') + "]" + (depth == 2 ? "\n" : "")
                        : std::string("]") + (depth == 2 ? "\n" : "");
    }
    // An element of an array at depth spaces: a new line, and each line
    // indented (strings of the dump hold no raw line ends).
    std::string Indented(const std::string& text, int depth) const {
        if (lines_) return text;
        const std::string margin = "\n" + std::string(static_cast<size_t>(depth), ' ');
        std::string out = margin;
        for (char c : text) out += c == '\n' ? margin : std::string(1, c);
        return out;
    }
    const info::Options& options_;
    bool lines_;
    bool pages_ = false;
    bool walk_ = false;
    int pageCount_ = 0;
    int entryCount_ = 0;
};

// What went wrong with a file, for standard error: its result code and
// why, or a password that is not the file's. Empty when nothing did.
std::string Failure(const info::Json& head) {
    const info::Json& result = head["result"];
    if (result["code"] != PDF_S_OK) {
        std::string text = result["hex"].get<std::string>() + " (" + result["name"].get<std::string>() + ")";
        if (result.contains("reason") && result["reason"].is_string())
            text += ": " + result["reason"].get<std::string>();
        return text;
    }
    const info::Json& encryption = head["encryption"];
    if (!encryption.is_object() || !encryption.contains("password")) return "";
    if (encryption["password"] == "failed") return "password incorrect";
    if (encryption["password"] == "unknown handler") return "password not checked: unknown security handler";
    return "";
}

int Run(const info::Options& options) {
    TextSink text(options);
    JsonSink json(options, !options.pretty);
    info::TsvSink tsv;
    info::Sink* sink = &text;
    if (options.format == info::Format::kJson) sink = &json;
    if (options.format == info::Format::kTsv) sink = &tsv;
    int status = kExitRead;
    for (const std::string& file : options.files) {
        const std::string failure = Failure(info::ReportFile(file, options, *sink));
        if (!failure.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "kestrin-info: %s: %s\n", info::Escaped(file).c_str(), failure.c_str());
            status = kExitFailed;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    info::Options options;
    info::Command command;
    try {
        command = info::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), std::getenv("KESTRIN_PASSWORD"),
                                       &options);
    } catch (const info::UsageError& e) {
        std::fprintf(stderr, "kestrin-info: %s\nTry 'kestrin-info --help'.\n", e.message.c_str());
        return kExitUsage;
    }
    switch (command) {
    case info::Command::kHelp: std::fputs(info::kHelpText, stdout); return kExitRead;
    case info::Command::kVersion:
        std::printf("kestrin-info %s (Kestrin library %s)\n"
                    "Licensed under the Apache License, Version 2.0 (SPDX-License-Identifier: Apache-2.0).\n",
                    KESTRIN_VERSION_STRING, KESTRIN_VERSION_STRING);
        return kExitRead;
    case info::Command::kReport: break;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) { // out of memory in the tool itself
        std::fprintf(stderr, "kestrin-info: %s\n", e.what());
        KestrinDispose();
        return kExitFailed;
    }
}
