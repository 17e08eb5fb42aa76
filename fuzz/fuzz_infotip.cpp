// Any bytes as the start of a book file, read by the info tip (which shares
// no code with the program: its sources are compiled in directly). Reading
// the header and building the tip must not crash, the texts read cannot be
// longer than the bytes they came from, a file that is not a book gets no
// tip, and the tip survives the conversion the caller makes.
#include "tiptext.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        glintro::MemorySource src(bytes);
        const auto fields = glintro::ReadHeaderFields(src);
        if (fields && fields->author.size() + fields->company.size() + fields->comment.size() > bytes.size())
            std::abort();
    }
    for (const bool isBook : {true, false}) {
        glintro::MemorySource src(bytes);
        const std::string tip = glintro::BuildTip(isBook, bytes.size(), glintro::UtcStamp {}, src);
        if (tip.empty() != !isBook)
            std::abort();
        // Converting to UTF-8 and back keeps the text.
        if (glintro::Utf8ToCp1251(glintro::Cp1251ToUtf8(tip)) != tip)
            std::abort();
    }
    return 0;
}
