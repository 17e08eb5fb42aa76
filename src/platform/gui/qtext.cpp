/*
 * Converts between the program's Windows-1251 text, Qt's UTF-16 strings and native path bytes.
 */
#include "platform/gui/qtext.h"

#include "base/strings.h"
#include "base/text.h"

#include <QFile>

namespace corvane::app {

QString ToQ(const std::string& text)
{
    const std::u16string u = Cp1251ToUtf16(text);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQ(const QString& text)
{
    // QString::size counts UTF-16 units, which matches the view's length.
    return Utf16ToCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

QString QStr(int id)
{
    return ToQ(Str(id));
}

QString PathToQ(const std::string& path)
{
    // decodeName and encodeName use the locale's file-name encoding, so native path bytes
    // round-trip.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromQ(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace corvane::app
