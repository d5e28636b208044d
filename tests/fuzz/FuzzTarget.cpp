// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: each input becomes the one file the library opens (a
// temporary file per process, rewritten for every input) and goes through
// the whole drive. Nothing worse than a result code may come of any input.
#include "Drive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string tempPath;

void RemoveTemp() {
    if (!tempPath.empty()) std::remove(tempPath.c_str());
}

const std::string& TempPath() {
    if (tempPath.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrin-fuzz-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("kestrin-fuzz: mkstemp");
            std::abort();
        }
        close(fd);
        tempPath = pattern;
        std::atexit(RemoveTemp);
    }
    return tempPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = TempPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("kestrin-fuzz: writing the input");
        std::abort();
    }
    DriveFile(path.c_str());
    return 0;
}
