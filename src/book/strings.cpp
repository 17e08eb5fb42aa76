/*
 * Holds the program's texts in a table keyed by number, built once from UTF-8 literals and stored
 * converted to Windows-1251, and fills in their placeholders. Str looks a number up in that table,
 * and the two Format overloads then substitute a number for each %d or a text for each %s. The
 * table is never changed after it is built, so the references Str hands out stay valid for the
 * whole run.
 */
#include "book/strings.h"

#include "book/text.h"

#include <cstdio>
#include <unordered_map>

namespace corvane {
namespace {

// Texts are written here in UTF-8 and kept in Windows-1251.
const std::unordered_map<int, std::string>& Table()
{
    // As a function-local static, the table is built on the first call only, and the language
    // makes that build happen once even when several threads call at the same time.
    static const std::unordered_map<int, std::string> table = [] {
        const std::pair<int, const char*> texts[] = {
            {2063, "Защита документа"},
            {2065, "Повторите ввод пароля!"},
            {2066, "Пароль установлен!"},
            {2067, "Пароль снят! (или не установлен)"},
            {2080, "Информация о группе"},
            {2081, "Удалить группу"},
            {2082, "Группа%d"},
            {2084, "Нельзя экспортировать корневую группу книги!"},
            {2085, "Экспортировать группу в файл..."},
            {2098, "Неверный формат файла - не найдена цифровая подпись!"},
            {2099, "Неверный формат файла - версия %d не поддерживается в данной версии программы!"},
            {2110, "Копирование группы (если нажата кнопка Shift, то перемещение группы)"},
            {2150, "Корзина"},
            {2152, "Очистить корзину?\n(все записи и группы будут удалены без возможности восстановления)"},
            {2153, "Удалить корзину?"},
            {2154, "Создать корзину и переместить удаляемые объекты в нее?\n(если ответите \"Нет\" - то "
                   "объекты будут удалены без возможности восстановления)"},
            {2160, "Свойства: "},
            {2231, "Удалить запись?"},
            {2232, "Удалить выделенные записи?"},
            {2233, "Копирование записей (если нажата кнопка Shift, то перемещение записей)"},
            {2234, "На сегодня заданий и напоминаний нет!"},
            {2235, "(Описание задания отсутствует)"},
            {2290, "Каталог \"%s\" не найден!"},
            {2291, "Обработка папки "},
            {2292, "Невозможно создать каталог для резервных копий!"},
            {2293, "Невозможно создать резервную копию файла - ошибка копирования!"},
        };
        std::unordered_map<int, std::string> t;
        // emplace keeps the first text when a number appears twice.
        for (const auto& [id, text] : texts)
            t.emplace(id, Utf8ToCp1251(text));
        return t;
    }();
    return table;
}

} // namespace

const std::string& Str(int id)
{
    // An unknown number gets this shared empty text, so the caller always receives a reference
    // that outlives the call.
    static const std::string empty;
    const auto& t = Table();
    const auto it = t.find(id);
    return it == t.end() ? empty : it->second;
}

std::string Format(const std::string& pattern, long long value)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Every "%d" is replaced, not only the first, and any other % is copied as it is. For
        // example, "%%d" with 5 gives "%5", and a trailing % stays.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(value);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string Format(const std::string& pattern, const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The value is appended without being scanned, so a "%s" inside it stays literal.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += value;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace corvane
