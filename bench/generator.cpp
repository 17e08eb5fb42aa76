/*
 * Builds a synthetic book for the benchmarks and for `gen_book` from a seeded `std::mt19937`, so
 * equal options and seed give the same book under the same standard library. `Gen` wraps the
 * engine and draws names, sentences, notes, phones and times from fixed word lists passed through
 * `Cp`; `FillRecord` uses it to fill one record of a randomly chosen kind. `GenerateBook` makes
 * the fixed groups, a random tree of further groups, the records, shortcuts and calendar entries
 * from one shared stream of draws, so adding, removing or reordering any draw changes everything
 * generated after it. `BigGroup` finds the large group again by its name, and `MixedRtfNote`
 * builds a formatted RTF document from fixed patterns with no randomness.
 */
#include "generator.h"

#include "base/text.h"

#include <random>
#include <string>
#include <vector>

namespace corvane::bench {
namespace {

const char* const kSurnames[] = {"Иванов",  "Петров",   "Сидоров", "Смирнов", "Кузнецов", "Попов",   "Васильев",
                                 "Соколов", "Михайлов", "Новиков", "Фёдоров", "Морозов",  "Волков",  "Алексеев",
                                 "Лебедев", "Семёнов",  "Егоров",  "Павлов",  "Козлов",   "Степанов"};
const char* const kNames[] = {"Александр", "Мария",   "Сергей", "Елена", "Дмитрий", "Ольга", "Андрей",  "Татьяна",
                              "Алексей",   "Наталья", "Иван",   "Анна",  "Михаил",  "Ирина", "Николай", "Светлана"};
const char* const kMiddle[] = {"Иванович", "Петровна", "Сергеевич", "Алексеевна", "Николаевич", "Михайловна"};
const char* const kWords[] = {"встреча",  "проект",      "договор",   "звонок",    "письмо",      "отчёт",
                              "поставка", "счёт",        "доставка",  "клиент",    "сроки",       "оплата",
                              "склад",    "офис",        "совещание", "бюджет",    "план",        "задача",
                              "контакт",  "адрес",       "телефон",   "неделя",    "понедельник", "вечером",
                              "обсудить", "подготовить", "отправить", "проверить", "согласовать", "важно"};
const char* const kCompanies[] = {"ООО Вектор", "ЗАО Ромашка",     "ИП Смирнов",  "АО Прогресс",
                                  "ООО Север",  "ООО Техносервис", "ЗАО Импульс", "ООО Меридиан"};
const char* const kStreets[] = {"ул. Ленина", "пр. Мира", "ул. Гагарина", "Садовая ул.", "ул. Пушкина"};
const char* const kCities[] = {"Москва", "Санкт-Петербург", "Казань", "Новосибирск", "Екатеринбург"};
const char* const kGroupWords[] = {"Коллеги", "Клиенты", "Поставщики", "Друзья", "Проекты",
                                   "Отдел",   "Филиал",  "Партнёры",   "Соседи", "Архив писем"};

class Gen {
public:
    explicit Gen(uint32_t seed) : rng_(seed) {}
    // Uniform over 0..n-1, so n must be at least 1.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    // Picks one list entry, passed through `Cp`.
    template <size_t N> std::string Of(const char* const (&list)[N]) { return Cp(list[Pick(N)]); }
    // Both bounds are inclusive.
    int Num(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Joins `words` random words with spaces and ends with a full stop.
    std::string Sentence(int words)
    {
        std::string s;
        for (int i = 0; i < words; ++i) {
            if (i)
                s += ' ';
            s += Of(kWords);
        }
        s += '.';
        return s;
    }

    std::string Note()
    {
        // Varied length: mostly a few lines, sometimes long.
        const int lines = Pick(10) == 0 ? Num(8, 30) : Num(1, 5);
        std::string s;
        for (int i = 0; i < lines; ++i) {
            if (i)
                s += "\r\n";
            s += Sentence(Num(4, 14));
        }
        return s;
    }

    std::string Phone()
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "+7 (%03d) %03d-%02d-%02d", Num(900, 999), Num(100, 999), Num(10, 99),
                      Num(10, 99));
        return buf;
    }

    // Days stop at 28, so every month gives a valid date.
    SystemTime Time() { return MakeTime(Num(1998, 2026), Num(1, 12), Num(1, 28), Num(0, 23), Num(0, 59), Num(0, 59)); }

private:
    std::mt19937 rng_;
};

void FillRecord(Gen& g, BookRecord& r, CCorvaneDoc& doc)
{
    // k picks the kind: 0–4 person (half), 5–6 company, 7–8 note, 9 link. Every record takes its
    // id from `doc.NextId` in fill order, and e-mail addresses reuse that id.
    const size_t k = g.Pick(10);
    r.id = doc.NextId();
    r.created = g.Time();
    r.modified = r.created;
    ExtraValues extra;
    if (k < 5) {
        r.kind = RecordKind::Person;
        r.heading = g.Of(kSurnames);
        r.name = g.Of(kNames);
        r.phone = g.Phone();
        extra[ExtraMiddleName] = g.Of(kMiddle);
        extra[ExtraMobile] = g.Phone();
        extra[ExtraEmail] = "user" + std::to_string(r.id) + "@example.ru";
        extra[ExtraHomeAddress] = g.Of(kCities) + ", " + g.Of(kStreets) + ", " + std::to_string(g.Num(1, 120));
        extra[ExtraBirthday] =
            std::to_string(g.Num(1, 28)) + "." + std::to_string(g.Num(1, 12)) + "." + std::to_string(g.Num(1940, 2005));
        if (g.Pick(2))
            r.info = g.Note();
        r.extra = JoinExtra(extra);
    } else if (k < 7) {
        r.kind = RecordKind::Company;
        r.heading = g.Of(kCompanies);
        r.name = g.Of(kCities) + ", " + g.Of(kStreets) + ", " + std::to_string(g.Num(1, 120));
        r.phone = g.Phone();
        extra[ExtraMobile] = g.Phone();
        extra[ExtraInternet] = "www.company" + std::to_string(g.Num(1, 999)) + ".ru";
        extra[ExtraEmail] = "office" + std::to_string(r.id) + "@example.ru";
        r.info = g.Note();
        r.extra = JoinExtra(extra);
    } else if (k < 9) {
        r.kind = RecordKind::Note;
        r.heading = g.Sentence(g.Num(2, 5));
        r.info = g.Note();
    } else {
        r.kind = RecordKind::Link;
        r.heading = g.Sentence(g.Num(1, 4));
        // The link's second argument is a sentence half the time and an empty string otherwise.
        r.info = MakeLinkInfo("http://www.site" + std::to_string(g.Num(1, 5000)) + ".ru/page/" + std::to_string(r.id),
                              g.Pick(2) ? g.Sentence(g.Num(3, 10)) : std::string());
    }
}

} // namespace

void GenerateBook(CCorvaneDoc& doc, const GeneratorOptions& options)
{
    Gen g(options.seed);
    doc.author = Cp("Тестовый автор");
    doc.company = Cp("ООО Бенчмарк");
    doc.comment = Cp("Синтетическая книга для измерений");
    doc.created = MakeTime(2020, 1, 1, 12, 0, 0);
    doc.modified = doc.created;
    doc.hasCalendar = true;

    // Groups nested a few levels: each new group goes under a random earlier
    // group of depth < 3, or the root.
    std::vector<BookGroup*> groups;
    std::vector<int> depth;
    auto add = [&](BookGroup* parent, std::string name, GroupType type) {
        auto grp = std::make_unique<BookGroup>();
        grp->name = std::move(name);
        grp->type = type;
        grp->id = doc.NextId();
        grp->created = g.Time();
        if (g.Pick(4) == 0)
            grp->comment = g.Sentence(g.Num(3, 8));
        BookGroup* inserted = doc.InsertGroup(parent, std::move(grp));
        return inserted;
    };
    // The three fixed groups come first and count toward `options.groups`; with 3 or fewer groups
    // requested, no further groups are made.
    BookGroup* big = add(doc.Root(), Cp("Большая группа"), GroupType::Ordinary);
    add(doc.Root(), Cp("Корзина"), GroupType::Trash);
    add(doc.Root(), Cp("Избранное"), GroupType::Favourites);
    const size_t groupCount = options.groups > 3 ? options.groups - 3 : 0;
    for (size_t i = 0; i < groupCount; ++i) {
        BookGroup* parent = doc.Root();
        int d = 0;
        // Two times in three, a group goes under a random earlier one if that one is shallower
        // than 3; otherwise it goes under the root at depth 0. Depth therefore never exceeds 3.
        if (!groups.empty() && g.Pick(3) != 0) {
            const size_t p = g.Pick(groups.size());
            if (depth[p] < 3) {
                parent = groups[p];
                d = depth[p] + 1;
            }
        }
        BookGroup* grp = add(parent, g.Of(kGroupWords) + " " + std::to_string(i + 1), GroupType::Ordinary);
        groups.push_back(grp);
        depth.push_back(d);
    }

    // The large group is filled first. `bigCount` is at most `records`, so `rest` cannot wrap
    // below zero.
    const size_t bigCount = std::min(options.bigGroupRecords, options.records);
    big->records.resize(bigCount);
    for (auto& r : big->records)
        FillRecord(g, r, doc);
    const size_t rest = options.records - bigCount;
    for (size_t i = 0; i < rest; ++i) {
        // The remaining records go to random extra groups, or all into the large group when there
        // are none.
        BookGroup* target = groups.empty() ? big : groups[g.Pick(groups.size())];
        target->records.emplace_back();
        FillRecord(g, target->records.back(), doc);
    }

    // Shortcuts point to extra groups 0, 3, 6, …, 18, so there are at most 7.
    for (size_t i = 0; i < groups.size() && i < 20; i += 3) {
        GroupShortcut s;
        s.name = groups[i]->name;
        s.target = groups[i];
        s.targetId = groups[i]->id;
        doc.shortcuts.push_back(s);
    }

    for (size_t i = 0; i < options.calendarEntries; ++i) {
        CalendarEntry e;
        // One entry in three is a diary entry at a random time. The others fall in 2026 with
        // minutes in steps of 5 and seconds zero.
        if (g.Pick(3) == 0) {
            e.type = DiaryEntryType;
            e.time = g.Time();
            e.description = g.Note();
        } else {
            e.time = MakeTime(2026, g.Num(1, 12), g.Num(1, 31), g.Num(0, 23), g.Num(0, 11) * 5);
            e.time.dayOfWeek = 0;
            e.time.second = 0;
            e.name = g.Sentence(g.Num(2, 5));
            e.description = g.Pick(2) ? g.Note() : std::string();
            e.recurrence = static_cast<int32_t>(g.Pick(5));
            e.type = static_cast<int32_t>(g.Pick(11));
            e.weekday = static_cast<int32_t>(g.Pick(7));
            if (g.Pick(3) == 0)
                e.SetReminder(true, g.Num(1, 7));
        }
        doc.calendar.Append(e);
    }
    // The large group becomes the current group of the generated book.
    doc.SetCurrentGroup(big);
}

BookGroup* BigGroup(const CCorvaneDoc& doc)
{
    const std::string name = Cp("Большая группа");
    // Returns the first root child with that name, or nullptr when none matches.
    for (auto& c : doc.Root()->children)
        if (c->name == name)
            return c.get();
    return nullptr;
}

rtf::Document MixedRtfNote(size_t paragraphs)
{
    static const std::u16string kWords[] = {u"заметка", u"встреча", u"понедельник", u"проект", u"отчёт",
                                            u"Москва",  u"телефон", u"document",    u"план",   u"список"};
    rtf::Document doc;
    for (size_t n = 0; n < paragraphs; ++n) {
        rtf::Paragraph p;
        // The patterns depend only on n and w, so equal counts give equal documents. Every 7th
        // paragraph is centred; n % 5 equal to 1 gives a bullet list and 2 a decimal list.
        p.alignment = n % 7 == 0 ? rtf::Alignment::Center : rtf::Alignment::Left;
        if (n % 5 == 1)
            p.list = rtf::ListKind::Bullet;
        else if (n % 5 == 2)
            p.list = rtf::ListKind::Decimal;
        // Each paragraph has 24 words; the word is `kWords[(n*7+w) % 10]`, e.g. n=1, w=2 gives
        // index 9. When n+w is 0, as for the first word of the first paragraph, that word is bold,
        // italic, coloured, in Times New Roman and linked at once.
        for (size_t w = 0; w < 24; ++w) {
            rtf::Run r;
            r.text = kWords[(n * 7 + w) % 10] + u" ";
            r.format.bold = (n + w) % 6 == 0;
            r.format.italic = (n + w) % 9 == 0;
            if ((n + w) % 11 == 0)
                r.format.color = rtf::Color {200, 0, 0};
            if ((n + w) % 13 == 0)
                r.format.font = u"Times New Roman";
            if ((n + w) % 17 == 0)
                r.format.link = u"http://example.com/page";
            // Let neighbours of the same format merge, as the reader would.
            if (!p.runs.empty() && p.runs.back().format == r.format)
                p.runs.back().text += r.text;
            else
                p.runs.push_back(std::move(r));
        }
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

} // namespace corvane::bench
