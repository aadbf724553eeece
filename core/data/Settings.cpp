#include "data/Settings.h"

#include "data/Database.h"

#include <array>

namespace Settings {

QString imageExt(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 1001"));
    if (!row)
        return QStringLiteral("Jpg");
    static const std::array<QString, 4> formats{QStringLiteral("Jpg"), QStringLiteral("Png"), QStringLiteral("Bmp"),
                                                QStringLiteral("Gif")};
    const int sel = row->integer("SEL1");
    return sel >= 0 && sel < int(formats.size()) ? formats[size_t(sel)] : QString();
}

std::optional<bool> preselectParentGeneration(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 0"));
    if (!row)
        return std::nullopt;
    return row->integer("SEL1") != 0;
}

} // namespace Settings
