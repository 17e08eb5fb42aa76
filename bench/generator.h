// A deterministic synthetic book for benchmarks and fuzz seeds.
#pragma once

#include "book/document.h"
#include "exchange/rtfdocument.h"

#include <cstddef>
#include <cstdint>

namespace corvane::bench {

struct GeneratorOptions {
    size_t records = 100000; // records in all
    size_t groups = 2000; // groups in all (nested a few levels)
    size_t bigGroupRecords = 20000; // records in the one large group ("Большая группа")
    size_t calendarEntries = 500;
    uint32_t seed = 20261212;
};

// Fills doc with Russian-looking persons, companies, notes and links, a
// trash, shortcuts and calendar entries. The same options give the same book.
void GenerateBook(CCorvaneDoc& doc, const GeneratorOptions& options = {});

// The large group made by GenerateBook.
BookGroup* BigGroup(const CCorvaneDoc& doc);

// A rich-text note of that many paragraphs with mixed formats: Russian
// words, bold, italic, colours, fonts, links, bullets and numbers (about
// 900 bytes of RTF each).
rtf::Document MixedRtfNote(size_t paragraphs);

} // namespace corvane::bench
