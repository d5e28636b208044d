// SPDX-License-Identifier: Apache-2.0
// Prints the page count and the first font's base font of the file named.
#include <kestrin/kestrin.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int result = KestrinInitialize(argv[1]);
    std::printf("result %d pages %d\n", result, KestrinCountPage());
    if (CKestrinFontInformation* fonts = CreateFontInformation(1)) {
        char name[260];
        if (fonts->CountFont() > 0 && fonts->GetResourceName(0, name)) {
            FontInfoRecord record;
            fonts->GetFontInfo(name, &record);
            std::printf("font %s %s\n", name, record.baseFont);
        }
        delete fonts;
    }
    KestrinDispose();
    return result == 0 ? 0 : 1;
}
