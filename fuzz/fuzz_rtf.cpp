// Any bytes as an RTF note: the reader must end without a crash, and what
// it read must survive our writer: reading the written RTF gives the same
// document, and writing that again gives the same bytes.
#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"

#include <cstdlib>
#include <string_view>

using namespace corvane::rtf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Document doc = ReadRtf(bytes);
    (void)PlainTextUtf8(doc);
    const std::string written = WriteRtf(doc);
    const Document back = ReadRtf(written);
    if (!(back == doc))
        std::abort();
    if (WriteRtf(back) != written)
        std::abort();
    return 0;
}
