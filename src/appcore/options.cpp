/*
 * Describes the options window as data: OptionsPages lists the four pages, and OptionControls
 * lists every control with its page, id, kind, caption, frame and the AppSettings member it edits.
 * The other functions work through that table to copy edited values back, restore the list page's
 * defaults and find a control's stored setting name by matching member pointers. Also converts the
 * note font's stored height to and from the point size shown in the preview.
 */
#include "appcore/options.h"

#include <algorithm>

namespace corvane::app {

const std::vector<OptionsPageDef>& OptionsPages()
{
    // Built once on the first call; the vector's order is the order of the pages.
    static const std::vector<OptionsPageDef> pages {
        {OptionsPage::View, 215, "Общие"},
        {OptionsPage::Save, 265, "Сохранение"},
        {OptionsPage::Ask, 214, "Запросы и диалоги"},
        {OptionsPage::List, 212, "Вид списка записей"},
    };
    return pages;
}

const std::vector<OptionControl>& OptionControls()
{
    using P = OptionsPage;
    using K = OptionKind;
    using S = AppSettings;
    static const char* const kStyleFrame = "Оформление панели инструментов (для WinXP и выше)";
    static const char* const kBackupFrame = "Путь к каталогу для создания резервных копий:";
    static const char* const kColumnsFrame = "Столбцы в списке";
    static const char* const kColoursFrame = "Цвет записей списка";
    static const char* const kFontFrame = "Шрифт и цвет текста в записях (поле Информация)";
    // Each entry points at no more than one of the int, colour or text members; the open-folder,
    // font and defaults controls carry none, so the copy and restore loops pass over them.
    static const std::vector<OptionControl> controls {
        {P::View, 1061, K::Check, "Запускать программу при старте Windows", nullptr, &S::startWithWin},
        {P::View, 32901, K::Check, "Минимизировать в системный трей (у часов)", nullptr, &S::minimizeToTray},
        {P::View, 1033, K::Check, "Минимизировать при запуске", nullptr, &S::hideAtStart},
        {P::View, 32897, K::Check, "Минимизировать при нажатии Escape", nullptr, &S::hideOnEsc},
        {P::View, 1026, K::Check, "Кнопка \"Закрыть\" как минимизировать", nullptr, &S::closeAsMin},
        {P::View, 1070, K::Check, "Показывать список заданий на сегодня при запуске", nullptr, &S::startWithCal},
        {P::View, 1073, K::Check, "Запускать только одну копию программы", nullptr, &S::onlyOneApp},
        {P::View, 32912, K::Check, "Открывать последний документ при запуске", nullptr, &S::openRecent},
        {P::View, 32896, K::Check, "Показывать область задач и ярлыков при запуске", nullptr, &S::showNavPane},
        {P::View, 59190, K::StyleCombo, "Стиль:", kStyleFrame, &S::panelStyle},

        {P::Save, 1027, K::Check, "Сохранять при минимизации", nullptr, &S::saveAtMin},
        {P::Save, 1074, K::Check, "Сохранять перед отправкой по E-Mail", nullptr, &S::saveSendMail},
        {P::Save, 32904, K::Check, "Делать резервные копии документов", nullptr, &S::doBackup},
        {P::Save, 32907, K::Check, "Сжимать в архивы формата ZIP (Внимание: требует времени!)", nullptr,
         &S::useZipForBackup},
        {P::Save, 32905, K::Folder, "", kBackupFrame, nullptr, nullptr, &S::backupPath},
        {P::Save, 32906, K::OpenFolder, "Открыть каталог", kBackupFrame},

        {P::Ask, 1028, K::Check, "Удалить запись?", nullptr, &S::remNote},
        {P::Ask, 1029, K::Check, "Удалить выделенные записи?", nullptr, &S::remMulti},
        {P::Ask, 1030, K::Check, "Удалить группу \"Имя группы\"?", nullptr, &S::remGroup},
        {P::Ask, 1031, K::Check, "Сохранить изменения в книге \"Имя книги\"?", nullptr, &S::askToSave},
        {P::Ask, 32913, K::Check, "Перемещать записи и группы при удалении в Корзину", nullptr, &S::useTrash},
        {P::Ask, 1032, K::Check, "Удалить запись из планировщика (ежедневника)?", nullptr, &S::remEvent},
        {P::Ask, 1075, K::Check, "Двойной щелчок по ссылке открывает ее в обозревателе", nullptr, &S::linkAction},
        {P::Ask, 32895, K::Check, "Использовать встроенный обозреватель для открытия ссылок", nullptr, &S::useBrowser},

        {P::List, 1053, K::Check, "Фамилия", kColumnsFrame, &S::rcFam},
        {P::List, 1054, K::Check, "Имя", kColumnsFrame, &S::rcName},
        {P::List, 1071, K::Check, "Отчество", kColumnsFrame, &S::rcName2},
        {P::List, 1055, K::Check, "Телефон", kColumnsFrame, &S::rcPhone},
        {P::List, 1057, K::Check, "Мобильный тел.", kColumnsFrame, &S::rcMob},
        {P::List, 1072, K::Check, "Рабочий тел.", kColumnsFrame, &S::rcWorkPhone},
        {P::List, 1058, K::Check, "E-Mail", kColumnsFrame, &S::rcMail},
        {P::List, 1059, K::Check, "WWW", kColumnsFrame, &S::rcWww},
        {P::List, 1060, K::Check, "ICQ #", kColumnsFrame, &S::rcIcq},
        {P::List, 1056, K::Check, "Дата создания", kColumnsFrame, &S::rcDate},
        {P::List, 32886, K::Colour, "Человек:", kColoursFrame, nullptr, &S::clrPerson},
        {P::List, 32887, K::Colour, "Организ.:", kColoursFrame, nullptr, &S::clrCompany},
        {P::List, 32888, K::Colour, "Ссылка:", kColoursFrame, nullptr, &S::clrLink},
        {P::List, 32889, K::Colour, "Заметка:", kColoursFrame, nullptr, &S::clrNote},
        {P::List, 32891, K::Font, "Выбрать...", kFontFrame},
        {P::List, 32914, K::Colour, "Цвет:", kFontFrame, nullptr, &S::clrNoteText},
        {P::List, 32890, K::Defaults, "По умолчанию", nullptr},
    };
    return controls;
}

// Linear search; returns null when no control has the id.
const OptionControl* FindOptionControl(int id)
{
    for (const OptionControl& c : OptionControls())
        if (c.id == id)
            return &c;
    return nullptr;
}

// Finds the setting whose member pointer equals the control's non-null one; a control with no
// member, or one that SettingsTable lacks, gives an empty name.
std::string OptionSettingName(const OptionControl& control)
{
    for (const SettingDef& def : SettingsTable()) {
        if ((control.intMember && def.intMember == control.intMember)
            || (control.colourMember && def.colourMember == control.colourMember)
            || (control.textMember && def.textMember == control.textMember))
            return def.name;
    }
    return {};
}

// Entry 0 is the unstyled choice and entries 1..kPanelStyleCount-1 are numbered styles, so a list
// index equals the stored value.
std::vector<std::string> PanelStyleNames()
{
    std::vector<std::string> names {"Без оформления"};
    for (int i = 1; i < kPanelStyleCount; ++i)
        names.push_back("Стиль оформления панели № " + std::to_string(i));
    return names;
}

// Any stored value out of range falls back to 0, the unstyled entry.
int PanelStyleIndex(int stored)
{
    return stored >= 0 && stored < kPanelStyleCount ? stored : 0;
}

// Copies only the members the controls edit, so every other setting in target keeps its value; the
// note font has no control member and is copied separately.
void TakeOptionValues(AppSettings& target, const AppSettings& edited)
{
    for (const OptionControl& c : OptionControls()) {
        if (c.intMember)
            target.*c.intMember = edited.*c.intMember;
        if (c.colourMember)
            target.*c.colourMember = edited.*c.colourMember;
        if (c.textMember)
            target.*c.textMember = edited.*c.textMember;
    }
    target.noteFont = edited.noteFont;
    target.noteFontSize = edited.noteFontSize;
    target.noteFontWeight = edited.noteFontWeight;
}

// Only the List page's controls are reset, together with the note font that page edits; the other
// pages keep their values.
void RestoreListDefaults(AppSettings& settings)
{
    const AppSettings d = DefaultSettings({});
    for (const OptionControl& c : OptionControls()) {
        if (c.page != OptionsPage::List)
            continue;
        if (c.intMember)
            settings.*c.intMember = d.*c.intMember;
        if (c.colourMember)
            settings.*c.colourMember = d.*c.colourMember;
    }
    settings.noteFont = d.noteFont;
    settings.noteFontSize = d.noteFontSize;
    settings.noteFontWeight = d.noteFontWeight;
}

// Preview pixels are five sixths of the stored height, rounded, and at least 8: a height of 24
// gives (120 + 3) / 6 = 20, and 6 gives 5, raised to 8.
int PreviewFontPixels(int storedHeight)
{
    return std::max(8, (storedHeight * 5 + 3) / 6);
}

// Points are three quarters of the preview pixels, rounded: 20 px gives (60 + 2) / 4 = 15 pt.
int PreviewFontPoints(int storedHeight)
{
    return (PreviewFontPixels(storedHeight) * 3 + 2) / 4;
}

// Inverse of PreviewFontPoints: returns the smallest stored height whose preview is at least the
// requested point size.
int PreviewFontHeight(int points)
{
    // Below six points the cell would be under the smallest preview font.
    points = std::clamp(points, 6, 400);
    // Starts from 8/5 of the points and walks to the smallest fitting height; for 15 pt the
    // estimate is 24, PreviewFontPoints(24) is 15 and PreviewFontPoints(23) is 14, so 24 is
    // returned.
    int height = (points * 8 + 2) / 5;
    while (PreviewFontPoints(height) < points)
        ++height;
    while (height > 1 && PreviewFontPoints(height - 1) >= points)
        --height;
    return height;
}

NoteFontChoice CurrentNoteFont(const AppSettings& settings)
{
    // The size is reported in preview points converted from the stored height, not as the stored
    // height itself.
    return {settings.noteFont, PreviewFontPoints(settings.noteFontSize), settings.noteFontWeight};
}

void StoreNoteFont(AppSettings& settings, const NoteFontChoice& choice)
{
    // An empty face keeps the current one; the weight is clamped to 0..1000.
    if (!choice.face.empty())
        settings.noteFont = choice.face;
    settings.noteFontSize = PreviewFontHeight(choice.points);
    settings.noteFontWeight = std::clamp(choice.weight, 0, 1000);
}

std::string BackupFolderToOpen(const std::string& backupPath, const std::string& dataFolder,
                               const std::function<bool(const std::string&)>& isFolder)
{
    // Falls back to the data folder when no backup path is set or isFolder rejects it.
    return !backupPath.empty() && isFolder(backupPath) ? backupPath : dataFolder;
}

} // namespace corvane::app
