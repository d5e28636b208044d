// SPDX-License-Identifier: Apache-2.0
// The fuzzer's drive of every export over its seed files: any broken promise
// of kestrin.h aborts the test, and the sanitizer build checks every access.
#include "Drive.h"
#include "PdfBuilder.h"
#include "Seeds.h"

#include <gtest/gtest.h>

TEST(HostDrive, SeedFilesSurviveTheWholeDrive) {
    for (const Seed& seed : SeedFiles()) {
        SCOPED_TRACE(seed.name);
        fixture::TempFile file(seed.bytes, seed.name);
        DriveStats stats;
        DriveFile(file.Path().c_str(), &stats);
    }
}

TEST(HostDrive, MissingFileSurvivesTheWholeDrive) {
    DriveStats stats;
    EXPECT_NE(DriveFile("no-such-file.pdf", &stats), 0u);
    EXPECT_EQ(stats.pages, 0);
}
