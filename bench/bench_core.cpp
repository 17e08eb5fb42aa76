// Load and save throughput, codec against zlib, cipher, memory of a book.
#include "harness.h"

#include "book/bookfile.h"
#include "base/cipher.h"
#include "book/codec.h"

#include <malloc.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace corvane::bench {
namespace {

// Times the book file's load and save, plain, password-protected and compressed, the heap a loaded
// book adds, the body codec against zlib levels 1 and 6, and the cipher byte by byte against a
// reused keystream. Most rates are set beside a memcpy of the same bytes. The plain load time is
// kept in the context, where other sections read it as their reference.
double MB(size_t bytes)
{
    return bytes / 1e6;
}

size_t HeapInUse()
{
    // From glibc's mallinfo2, uordblks counts bytes in chunks in use and hblkhd bytes in blocks
    // taken by mmap; their sum covers large allocations as well as small ones.
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

std::string ZlibCompress(const std::string& in, int level)
{
    // compressBound is zlib's worst case for the output; compress2 lowers size to the bytes it
    // wrote, and the string is cut to that.
    uLongf size = compressBound(in.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()), in.size(), level);
    out.resize(size);
    return out;
}

void Core(Context& ctx)
{
    Heading("book load and save (" + std::to_string(ctx.plainFile.size() / 1000000) + " MB plain file)");
    const std::string& plain = ctx.plainFile;

    // memcpy of the same bytes: the floor for anything that touches them.
    std::string copy(plain.size(), '\0');
    // The rate is bytes over time: a 100 MB file copied in 0.02 s gives 5000 MB/s.
    const double memcpySec = Seconds([&] { std::memcpy(copy.data(), plain.data(), plain.size()); }, 5);
    const double memcpyRate = MB(plain.size()) / memcpySec;
    Report("memcpy", memcpyRate, "MB/s");

    // Plain load (parse only; the file is in memory) and load from disk.
    const double loadSec = Seconds([&] {
        CCorvaneDoc d;
        LoadBookFromMemory(plain, d);
    });
    // Other sections compare their timings with this plain load time.
    ctx.plainLoadSeconds = loadSec;
    Report("load plain (from memory)", MB(plain.size()) / loadSec, "MB/s", memcpyRate, "of memcpy");
    const std::string path = ctx.workDir + "/bench-plain.cvb";
    {
        // The temporary stream is flushed and closed at the end of this statement, so LoadBook
        // below finds the whole file.
        std::ofstream(path, std::ios::binary).write(plain.data(), static_cast<std::streamsize>(plain.size()));
    }
    const double loadDiskSec = Seconds([&] {
        CCorvaneDoc d;
        LoadBook(path, d);
    });
    Report("load plain (from file)", MB(plain.size()) / loadDiskSec, "MB/s", memcpyRate, "of memcpy");

    CCorvaneDoc doc;
    LoadBookFromMemory(plain, doc);
    const double serializeSec = Seconds([&] { (void)SerializeBook(doc); });
    Report("save plain (serialize)", MB(plain.size()) / serializeSec, "MB/s", memcpyRate, "of memcpy");
    const double saveSec = Seconds([&] { SaveBook(doc, ctx.workDir + "/bench-save.cvb"); });
    Report("save plain (to file, with fsync)", MB(plain.size()) / saveSec, "MB/s", memcpyRate, "of memcpy");

    // Protected.
    doc.password = "пароль-1";
    // Serialized once untimed, to have the protected bytes for the load and its size for the
    // rates.
    const std::string prot = SerializeBook(doc);
    const double protSaveSec = Seconds([&] { (void)SerializeBook(doc); });
    const double protLoadSec = Seconds([&] {
        CCorvaneDoc d;
        LoadBookFromMemory(prot, d);
    });
    Report("load protected", MB(prot.size()) / protLoadSec, "MB/s");
    // Load times in a ratio: 0.3 s protected against 0.2 s plain gives 1.5.
    Report("  protected load time / plain load time", protLoadSec / loadSec, "x (target <= 1.5)");
    Report("save protected (serialize)", MB(prot.size()) / protSaveSec, "MB/s");

    // Compressed.
    doc.password.clear();
    // With the password cleared, this version number selects the compressed form measured below.
    doc.version = 2;
    const std::string comp = SerializeBook(doc);
    const double compSaveSec = Seconds([&] { (void)SerializeBook(doc); }, 2);
    const double compLoadSec = Seconds([&] {
        CCorvaneDoc d;
        LoadBookFromMemory(comp, d);
    });
    Report("compressed file size", MB(comp.size()), "MB", MB(plain.size()), "of plain");
    // The rate uses the plain size, so it measures book content per second and compares directly
    // with the plain load.
    Report("load compressed", MB(plain.size()) / compLoadSec, "MB/s of plain");
    Report("  compressed load time / plain load time", compLoadSec / loadSec, "x (target <= 2)");
    Report("save compressed (serialize)", MB(plain.size()) / compSaveSec, "MB/s of plain");

    // Memory added by a loaded book.
    {
        const size_t before = HeapInUse();
        // The book is kept alive in the unique_ptr until the second heap reading, so its
        // allocations are counted.
        auto d = std::make_unique<CCorvaneDoc>();
        LoadBookFromMemory(plain, *d);
        const size_t after = HeapInUse();
        Report("heap added by the loaded book", MB(after - before), "MB", MB(plain.size()),
               "of file size (target <= 3)");
    }

    Heading("codec on the body bytes");
    const std::string body = plain.substr(60); // header aside, the body is what the coder sees
    // out is sized to the whole body; Compress writes the compressed length into n, and out is cut
    // to it afterwards.
    std::vector<uint8_t> out(body.size());
    size_t n = 0;
    const double encSec = Seconds(
        [&] {
            BodyCompressor().Compress(reinterpret_cast<const uint8_t*>(body.data()), body.size(), out.data(), n, 4);
        },
        2);
    out.resize(n);
    std::string decoded(body.size(), '\0');
    const double decSec = Seconds([&] {
        BodyDecompressor().Decompress(out.data(), out.size(), reinterpret_cast<uint8_t*>(decoded.data()),
                                      decoded.size());
    });
    // The round trip must give back the body byte for byte; a difference is printed but the
    // figures are still reported.
    if (decoded != body)
        std::printf("  !! codec round trip differs\n");
    const double z1Sec = Seconds([&] { (void)ZlibCompress(body, 1); }, 2);
    std::string z6;
    const double z6Sec = Seconds([&] { z6 = ZlibCompress(body, 6); }, 2);
    // The timed level 1 runs discard their output, so it is made once more for its size.
    const std::string z1 = ZlibCompress(body, 1);
    std::string inflated(body.size(), '\0');
    const double infSec = Seconds([&] {
        // uncompress overwrites size with the output length, so it is set back to the full buffer
        // for each run.
        uLongf size = inflated.size();
        uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, reinterpret_cast<const Bytef*>(z6.data()),
                   z6.size());
    });
    const double bodyMB = MB(body.size());
    Report("codec compress (level 4)", bodyMB / encSec, "MB/s", bodyMB / z6Sec, "of zlib -6 speed");
    Report("zlib compress -1", bodyMB / z1Sec, "MB/s");
    Report("zlib compress -6", bodyMB / z6Sec, "MB/s");
    Report("codec decompress", bodyMB / decSec, "MB/s", bodyMB / infSec, "of inflate speed");
    Report("zlib inflate", bodyMB / infSec, "MB/s");
    Report("codec size", MB(n), "MB", bodyMB, "of input");
    Report("zlib -1 size", MB(z1.size()), "MB", bodyMB, "of input");
    Report("zlib -6 size", MB(z6.size()), "MB", bodyMB, "of input");

    Heading("cipher");
    // The cipher works in place on this copy, so each run transforms the previous run's output;
    // the speed does not depend on the contents.
    std::string text = body;
    const double bytewiseSec = Seconds(
        [&] {
            // A new cipher and key on each run, so key setup is part of the byte by byte time.
            KeyStreamCipher c;
            c.SetKey("пароль-1");
            for (char& ch : text) {
                auto b = static_cast<uint8_t>(ch);
                c.TransformByte(b);
                ch = static_cast<char>(b);
            }
        },
        1);
    Report("cipher, byte by byte", bodyMB / bytewiseSec, "MB/s", memcpyRate, "of memcpy");
    TextCipher cached("пароль-1");
    const double cachedSec = Seconds([&] {
        // Texts of about 64 bytes each, as in a book.
        for (size_t off = 0; off < text.size(); off += 64)
            cached.Transform(text.data() + off, std::min<size_t>(64, text.size() - off));
    });
    Report("cipher, reused keystream (64-byte texts)", bodyMB / cachedSec, "MB/s", memcpyRate, "of memcpy");
}

const bool registered = RegisterSection("0-core", Core);

} // namespace
} // namespace corvane::bench
