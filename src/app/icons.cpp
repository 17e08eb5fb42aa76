#include "app/icons.h"

#include <QFile>
#include <QHash>

namespace corvane::app {

QIcon Icon(const char* name)
{
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromLatin1(name);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QString file = QStringLiteral(":/icons/") + key + QStringLiteral(".svg");
        it = cache.insert(key, QFile::exists(file) ? QIcon(file) : QIcon());
    }
    return *it;
}

} // namespace corvane::app
