// SPDX-License-Identifier: Apache-2.0
// kestrin-info's command line: exit codes, page ranges, several files, the
// reasons of input failures, --opt=value, --help against the man page,
// --version.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <kestrin/kestrin.h>

#include "KestrinInfoRun.h"
#include "PdfBuilder.h"

using nlohmann::json;
using testing_support::RunKestrinInfo;

namespace {

// Twelve pages; page i has the MediaBox [0 0 i i].
std::string TwelvePages() {
    fixture::PdfBuilder pdf;
    std::string kids;
    for (unsigned i = 1; i <= 12; ++i) {
        // Page i is object 10 + i, so the twelve pages take numbers 11 to 22 and leave 1 to 3 for
        // the catalog, the page tree and the one empty content stream they share.
        kids += std::to_string(10 + i) + " 0 R ";
        pdf.Object(10 + i, "<< /Type /Page /Parent 2 0 R /Contents 3 0 R /MediaBox [0 0 " + std::to_string(i) + " " +
                               std::to_string(i) + "] >>");
    }
    // "Size" is one more than the highest object number: 22 + 1 = 23. Numbers 4 to 10 are not
    // defined.
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 12 >>")
        .Stream(3, "", "")
        .Trailer("/Size 23 /Root 1 0 R");
    return pdf.Build();
}

// Keeps the order of the report, so a comparison with the result also catches a page that is
// repeated or out of place. The report must have "pages": operator[] on a const json does not add
// a missing key, and reading one is undefined.
std::vector<int> ReportedPages(const json& report) {
    std::vector<int> pages;
    for (const json& page : report["pages"]) pages.push_back(page["page"]);
    return pages;
}

TEST(KestrinInfoCommandLine, PageRangesSelectPages) {
    fixture::TempFile file(TwelvePages());
    const struct {
        const char* range;
        std::vector<int> pages;
    } cases[] = {
        {"1-3,7,10-", {1, 2, 3, 7, 10, 11, 12}},
        {"5", {5}},
        {"12-", {12}},
        {"3-3,1", {1, 3}}, // in page order, each once
        {"2-4,3-5", {2, 3, 4, 5}},
        {"11-40", {11, 12}}, // past the last page: left out
        {"13-", {}},
        {"999999999", {}},
    };
    // A range that selects nothing is no error: "13-" still exits with 0 and gives an empty list.
    // "pageCount" stays 12 whatever is selected, as it counts the document's pages and not the
    // reported ones.
    for (const auto& c : cases) {
        const auto run = RunKestrinInfo({"--json", "--pages", c.range, file.Path()});
        ASSERT_EQ(run.status, 0) << c.range << run.err;
        const json report = run.Json();
        EXPECT_EQ(ReportedPages(report), c.pages) << c.range;
        EXPECT_EQ(report["pageCount"], 12) << c.range;
    }
    // The number alone could be right over the wrong page, so the box is compared too: page 7 has
    // [0 0 7 7].
    const json page = RunKestrinInfo({"--json", "--pages", "7", file.Path()}).Json()["pages"][0];
    EXPECT_EQ(page["mediaBox"], (json{0, 0, 7, 7}));
}

// A usage error stops the run before anything is reported, even when a readable file is among the
// arguments; status 2 keeps it apart from the 1 of a file that fails.
TEST(KestrinInfoCommandLine, UsageErrorsExitWithTwoAndReportNothing) {
    fixture::TempFile file(TwelvePages());
    const struct {
        std::vector<std::string> arguments;
        // Looked for as a part of stderr, so a row may give just the start of its message. Where a
        // message ends in "\n", nothing may follow the option's name: "-x=secretword" must not
        // have its value repeated.
        const char* message;
    } cases[] = {
        {{"--pages", "", file.Path()}, "bad page range ''"},
        {{"--pages", "0", file.Path()}, "pages count from 1"},
        {{"--pages", "3-1", file.Path()}, "3-1 runs backwards"},
        {{"--pages", "1,,2", file.Path()}, "bad page range '1,,2'"},
        {{"--pages", "1,", file.Path()}, "bad page range"},
        {{"--pages", "-2", file.Path()}, "bad page range"},
        {{"--pages", "1-2-3", file.Path()}, "bad page range"},
        {{"--pages", "a", file.Path()}, "bad page range"},
        {{"--pages", " 1", file.Path()}, "bad page range"},
        {{"--pages", "+1", file.Path()}, "bad page range"},
        {{"--pages", "1234567890", file.Path()}, "bad page range"},
        {{file.Path(), "--pages"}, "option --pages needs a value"},
        {{"--password"}, "option --password needs a value"},
        {{"--frobnicate", file.Path()}, "unknown option --frobnicate"},
        {{"-x", file.Path()}, "unknown option -x"},
        {{"--json"}, "no file given"},
        {{}, "no file given"},
        {{"--pages=", file.Path()}, "bad page range ''"},
        {{"--json=yes", file.Path()}, "option --json takes no value"},
        {{"--json", "--tsv", file.Path()}, "give at most one of --json and --tsv"},
        {{"--pretty", file.Path()}, "--pretty goes with --json"},
        {{"-x=secretword", file.Path()}, "unknown option -x\n"},
    };
    for (const auto& c : cases) {
        const auto run = RunKestrinInfo(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("kestrin-info --help"), std::string::npos) << run.err;
    }
}

TEST(KestrinInfoCommandLine, AFileThatCannotBeReadFailsAloneAmongGoodOnes) {
    fixture::TempFile good(TwelvePages());
    fixture::TempFile broken("%PDF-1.4\nnot a PDF\n", "broken.pdf");
    const std::string missing = good.Path() + ".missing";
    // The good file stands at both ends, so that the last report shows whether a failure disturbs
    // the file read after it.
    const std::vector<std::string> files = {good.Path(), missing, broken.Path(), good.Path()};

    auto arguments = files;
    // The options go into a copy; "files" stays as it is, to be matched by index with the reports
    // below.
    arguments.insert(arguments.begin(), {"--json", "--pages", "1"});
    const auto run = RunKestrinInfo(arguments);
    EXPECT_EQ(run.status, 1);
    // Compared whole: one line for each failed file, in argument order, and nothing for the good
    // ones. The system's reason follows the code of the file that could not be opened; the invalid
    // PDF has none.
    EXPECT_EQ(run.err, "kestrin-info: " + missing + ": 0x80a00005 (cannot open the file): No such file or directory\n" +
                           "kestrin-info: " + broken.Path() + ": 0x80a00007 (invalid PDF)\n");
    // JSON Lines: one document a line, in the order of the arguments.
    std::istringstream lines(run.out);
    // Each line is parsed by itself, so a document spread over several lines would throw here.
    std::vector<json> reports;
    for (std::string line; std::getline(lines, line);) reports.push_back(json::parse(line));
    ASSERT_EQ(reports.size(), 4u) << run.out;
    const unsigned codes[] = {0, 0x80a00005u, 0x80a00007u, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[i]["file"], files[i]);
        EXPECT_EQ(reports[i]["result"]["code"], codes[i]);
        // A failed file's report leaves "pages" out altogether, but still has "pageCount", as 0.
        EXPECT_EQ(reports[i].contains("pages"), codes[i] == 0);
    }
    EXPECT_EQ(reports[3]["pages"][0]["mediaBox"], (json{0, 0, 1, 1})) << "the file after the failures is read";
    EXPECT_EQ(reports[1]["pageCount"], 0);

    // The text report puts the reason inside the parentheses, after a colon, where stderr puts it
    // behind them.
    const auto text = RunKestrinInfo({"--boxes", "--pages", "2", good.Path(), missing});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Page 2\n  MediaBox:  0 0 2 2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Result:               0x80a00005 (cannot open the file: No such file or directory)\n"),
              std::string::npos);
    EXPECT_EQ(RunKestrinInfo({good.Path(), good.Path()}).status, 0);
    // "--" ends the options: a file may begin with "-".
    EXPECT_EQ(RunKestrinInfo({"--", "--json"}).err,
              "kestrin-info: --json: 0x80a00005 (cannot open the file): No such file or directory\n");
}

// The tool says why a file cannot be opened; the library itself gives only
// 0x80a00005. Paths are refused from 260 bytes on.
TEST(KestrinInfoCommandLine, InputFailuresSayWhy) {
    fixture::TempFile good(TwelvePages());
    const std::string folder = good.Path().substr(0, good.Path().rfind('/'));
    // A path of exactly 259 bytes is tried (and is missing); one byte more is refused.
    std::string at259 = folder + "/";
    // With folder "/tmp" the prefix is 5 bytes, so 259 - 5 - 4 = 250 letters and ".pdf" make 259.
    // A prefix longer than 255 bytes would make the unsigned subtraction wrap.
    at259 += std::string(259 - at259.size() - 4, 'a') + ".pdf";
    fixture::TempFile unreadable(TwelvePages(), "unreadable.pdf");
    // The mode is taken away after the contents are written; opening the file then fails for
    // everyone but root.
    chmod(unreadable.Path().c_str(), 0);
    const struct {
        std::string path;
        // Null where the failure cannot be produced, as when root runs the test; the loop skips
        // such a row.
        const char* reason;
    } cases[] = {
        {good.Path() + ".missing", "No such file or directory"},
        {good.Path() + "/inside.pdf", "Not a directory"},
        {folder, "Is a directory"},
        {at259, "No such file or directory"},
        {at259 + "x", "the path is 260 bytes long; the library opens paths of at most 259 bytes"},
        {unreadable.Path(), geteuid() == 0 ? nullptr : "Permission denied"}, // root reads it all the same
    };
    for (const auto& c : cases) {
        if (!c.reason) continue;
        const auto run = RunKestrinInfo({"--json", c.path});
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_EQ(run.err, "kestrin-info: " + c.path + ": 0x80a00005 (cannot open the file): " + c.reason + "\n");
        EXPECT_EQ(run.Json()["result"]["reason"], c.reason);
    }
    // Other results have no reason; a file name is escaped on the terminal.
    EXPECT_FALSE(RunKestrinInfo({"--json", good.Path()}).Json()["result"].contains("reason"));
    // ESC [2J clears a terminal. No file has this name, so the tool has to print it in its error
    // line.
    const std::string odd = good.Path() + "\x1b[2J";
    EXPECT_EQ(RunKestrinInfo({odd}).err.find('\x1b'), std::string::npos);
}

TEST(KestrinInfoCommandLine, JsonIsOneDocumentALineWithItsVersionOrIndentedOnRequest) {
    fixture::TempFile file(TwelvePages());
    const auto single = RunKestrinInfo({"--json", "--pages=7", file.Path()});
    ASSERT_EQ(single.status, 0) << single.err;
    // The first line end is also the last byte, so there is exactly one.
    EXPECT_EQ(single.out.find('\n'), single.out.size() - 1) << "one file, one line";
    const json report = single.Json();
    // The plain json type sorts its keys and would hide the written order; ordered_json keeps it.
    EXPECT_EQ(nlohmann::ordered_json::parse(single.out).begin().key(), "version");
    EXPECT_EQ(report["version"], KESTRIN_VERSION_STRING);
    EXPECT_EQ(ReportedPages(report), std::vector<int>{7});

    const auto pretty = RunKestrinInfo({"--json", "--pretty", "--pages", "7", file.Path()});
    EXPECT_EQ(json::parse(pretty.out), report);
    EXPECT_NE(pretty.out.find("\n  \"file\": "), std::string::npos) << pretty.out;
    // Two files give the two lines one after the other, byte for byte, with no array or separator
    // around them.
    EXPECT_EQ(RunKestrinInfo({"--json", "--pages=7", file.Path(), file.Path()}).out, single.out + single.out);
}

TEST(KestrinInfoCommandLine, HelpIsTheManualAndTheManPageNamesTheSameOptions) {
    const auto help = RunKestrinInfo({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help wins over the unknown option after it, which would otherwise be a usage error with an
    // empty stdout.
    EXPECT_EQ(RunKestrinInfo({"-h", "--frobnicate"}).out, help.out);
    std::ifstream file(KESTRIN_INFO_MAN_PAGE);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration. A page that cannot be opened gives an empty string, which the next check
    // catches.
    const std::string man((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(man.empty());
    for (const std::string option :
         {"--boxes", "--fonts", "--text", "--json", "--tsv", "--pretty", "--pages", "--password", "--password-file",
          "KESTRIN_PASSWORD", "--version", "--help", "Exit status"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
        std::string roff; // the man page writes "-" as "\-"
        // "--tsv" becomes "\-\-tsv".
        for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        // Headings stand in capitals in the man page: "Exit status" may be found there as "EXIT
        // STATUS".
        std::string upper = option;
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(man.find(roff) != std::string::npos || man.find(upper) != std::string::npos) << option;
    }
    // Every result code, every kind of --tsv row and the "none" operator.
    for (const char* word :
         {"0x80a00005", "0x80a00007", "0x80a00008", "0x80a00009", "result", "pages", "encryption", "permission", "page",
          "box", "font", "text", "error", "none", "password incorrect", "259 bytes"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
        EXPECT_NE(man.find(word), std::string::npos) << word;
    }
    for (const std::string kind :
         {"result", "pages", "encryption", "permission", "page", "box", "font", "text", "error"}) {
        // Stricter than the search above, where "page" is also found inside "pages": here the kind
        // must begin an indented line in the help and fill a whole ".B" line in the man page.
        EXPECT_NE(help.out.find("\n  " + kind + " "), std::string::npos) << kind;
        EXPECT_NE(man.find(".B " + kind + "\n"), std::string::npos) << kind;
    }
    const auto version = RunKestrinInfo({"--version"});
    EXPECT_EQ(version.status, 0);
    // The header's version, which configuring checks against the project's.
    EXPECT_EQ(std::string(KESTRIN_VERSION_STRING), KESTRIN_VERSION_TEXT);
    EXPECT_EQ(version.out, std::string("kestrin-info ") + KESTRIN_VERSION_TEXT + " (Kestrin library " +
                               KESTRIN_VERSION_TEXT + ")\nLicensed under the Apache License, Version 2.0 " +
                               "(SPDX-License-Identifier: Apache-2.0).\n");
}

} // namespace
