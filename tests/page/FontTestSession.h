// A library context over one fixture file for the unit tests of the page
// resources and font resources: the services are made as KestrinInitialize
// makes them, without the exports, so that FetchObject reads the fixture.
//
//   fonttest::Session session(fonttest::Fixture({{5, "<< /Subtype /Type1 >>"}}));
//   ASSERT_EQ(session.result, 0);
//   std::unique_ptr<Kestrin::CPDFObject> font(session.Fetch(5));
//
// Library objects that a test makes must be deleted before the session
// ends (its destructor disposes the services): declare them after it.
#ifndef KESTRIN_TESTS_PAGE_FONTTESTSESSION_H
#define KESTRIN_TESTS_PAGE_FONTTESTSESSION_H

#include <map>
#include <string>

#include "PdfBuilder.h"
#include "api/CKestrin.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"
#include "document/CKestrinXref.h"

namespace fonttest {

// Catalog 1, page tree 2, page 3 with an empty content stream 4, and the
// objects given (from 5 on).
inline std::string Fixture(const std::map<unsigned, std::string>& objects) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>")
        .Stream(4, "", "");
    for (const auto& object : objects) pdf.Object(object.first, object.second);
    pdf.Trailer("/Size 100 /Root 1 0 R");
    return pdf.Build();
}

class Session {
public:
    explicit Session(const std::string& pdfBytes)
        : file(pdfBytes), allocator(), decoders(), client(), input(file.Path().c_str()), context() {
        InstallAllocatorTable(&allocator);
        InstallDecoderSet(&decoders);
        result = context.Initialize(&allocator, &decoders, &input);
        context.SetClientData(&client);
    }
    ~Session() { context.Dispose(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Object number of the fixture, read as FetchObject reads it (owned by the caller).
    Kestrin::CPDFObject* Fetch(unsigned number) { return FetchObject(Kestrin::ObjectRef(number, 0), 1, 1); }

    fixture::TempFile file;
    HostAllocatorTable allocator;
    HostDecoderSet decoders;
    ClientBlock client;
    CInputStreamImpl input;
    CKestrinImpl context;
    int result;
};

} // namespace fonttest

#endif
