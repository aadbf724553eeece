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

QSize clipboardSize(Database &db, bool ecomap)
{
    const auto row =
        db.selectFirst(QStringLiteral("SELECT SUB1, SUB2 FROM SYSTEM_DATA WHERE SEL = ?"), {ecomap ? 1003 : 1002});
    if (!row)
        return ecomap ? QSize(660, 440) : QSize(300, 200);
    return {row->integer("SUB1"), row->integer("SUB2")};
}

std::optional<bool> preselectParentGeneration(Database &db)
{
    const auto row = db.selectFirst(QStringLiteral("SELECT SEL1 FROM SYSTEM_DATA WHERE SEL = 0"));
    if (!row)
        return std::nullopt;
    return row->integer("SEL1") != 0;
}

} // namespace Settings
