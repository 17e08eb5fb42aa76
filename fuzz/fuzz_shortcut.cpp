// Any bytes as an Internet shortcut file: reading the address must not
// crash and stays within its bound; writing an address into the file and
// reading it back gives that address.
#include "exchange/favourites.h"

#include <cstdlib>
#include <string>
#include <string_view>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string url = ReadInternetShortcutUrl(bytes);
    if (url.size() > kMaxShortcutUrl)
        std::abort();

    // An address as the program writes one: a single line of plain text
    // without blanks around it (a link's first line).
    const std::string address = "http://example.org/a?b=1";
    const std::string updated = UpdateInternetShortcut(bytes, address);
    if (ReadInternetShortcutUrl(updated) != address) {
        // Only files that are not plain text may hide the new value (a byte
        // order mark of UTF-16, or text the reader takes in another
        // encoding); plain ASCII must always give it back.
        bool ascii = true;
        for (unsigned char c : bytes)
            ascii = ascii && c >= 0x09 && c < 0x7F && c != 0x0B && c != 0x0C;
        if (ascii)
            std::abort();
    }
    return 0;
}
