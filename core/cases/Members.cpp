/*
 * Reads and writes one person's CAST_D row and the KANKEI_SETAI relation lines between persons.
 * load fills a Person with its Details, turning the stored relationship text into an index into
 * relationshipLabels(). save writes the Details back and keeps the stored relationship and custody
 * when the given index or custody value is out of range. remove and setRelation each group several
 * statements in one transaction; setRelationSource issues a single update.
 */
#include "cases/Members.h"

#include "Characters.h"

#include "data/Database.h"
#include "dates/DateText.h"
#include "genogram/GenogramEditing.h"

namespace Members {

const QStringList &relationshipLabels()
{
    // Positions here are the indices load and save exchange through Details::relationshipIndex;
    // reordering the entries shifts which label an index picks.
    static const QStringList items{QStringLiteral("父親"),    QStringLiteral("母親"), QStringLiteral("長男"),
                                   QStringLiteral("次男"),    QStringLiteral("三男"), QStringLiteral("長女"),
                                   QStringLiteral("次女"),    QStringLiteral("三女"), QStringLiteral("祖父"),
                                   QStringLiteral("祖母"),    QStringLiteral("おじ"), QStringLiteral("おば"),
                                   QStringLiteral("家族以外")};
    return items;
}

std::optional<Person> load(Database &db, int castId)
{
    // SELECT * so every column the mapping below reads is present; a missing row gives nullopt.
    const auto row = db.selectFirst(QStringLiteral("SELECT * FROM CAST_D WHERE ID = ?"), {castId});
    if (!row)
        return std::nullopt;
    Person person;
    person.castId = castId;
    person.castSel = row->integer("CAST_SEL");
    person.otherRelated = row->integer("POINT_MOVE_FLAG") == 1;
    person.relationship = row->text("ZOKUGAR");
    person.custody = row->integer("SINKEN");
    Details &d = person.details;
    d.name = row->text("NAME");
    d.kana = row->text("KANA");
    const QDate birthDay = row->date("B_DAY");
    // A NULL or invalid date becomes an empty string.
    d.birthDate = birthDay.isValid() ? birthDay.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    d.zip = row->text("ZIP");
    d.addr1 = row->text("ADDR1");
    d.addr2 = row->text("ADDR2");
    d.tel = row->text("TEL");
    d.job = row->text("JOB");
    d.memo = row->text("BIKOU");
    d.annotation = row->text("TYUSYAKU");
    d.sex = row->text("SEX");
    // indexOf yields -1 for text not among the labels, such as "兄弟(姉妹)"; save then keeps the
    // stored text.
    d.relationshipIndex = int(relationshipLabels().indexOf(person.relationship));
    d.custody = person.custody;
    d.main = row->integer("MAIN") == 1;
    d.nameDisp = row->integer("NAME_DISP") == 1;
    d.separated = row->integer("BEKKYO_FLAG") == 1;
    d.divorced = row->integer("RIKON_FLAG") == 1;
    d.detailsUnknown = row->integer("SYOUSAIFUMEI_FLAG") == 1;
    d.deceased = row->integer("SIBOU_FLAG") == 1;
    return person;
}

bool save(Database &db, int householdId, int castId, const Details &d)
{
    // The date is checked before anything is read, so a bad date throws InputError with nothing
    // written.
    const QDate birthDay = DateText::fieldDate(d.birthDate, QStringLiteral("生年月日"));
    const auto current = db.selectFirst(QStringLiteral("SELECT ZOKUGAR, SINKEN FROM CAST_D WHERE ID = ?"), {castId});
    if (!current)
        return false;
    // Example: index -1, or 13 (past the 13 labels), writes the row's current ZOKUGAR back
    // unchanged.
    const QString relationship = d.relationshipIndex >= 0 && d.relationshipIndex < relationshipLabels().size()
                                     ? relationshipLabels()[d.relationshipIndex]
                                     : current->text("ZOKUGAR");
    // Custody outside 0..3 keeps the stored value, and a stored NULL stays NULL through a typed
    // null instead of becoming 0.
    const QVariant custody = d.custody >= 0 && d.custody <= 3 ? QVariant(d.custody)
                             : current->isNull("SINKEN")      ? typedNull<int>()
                                                              : QVariant(current->integer("SINKEN"));
    const auto flag = [](bool on) { return on ? 1 : 0; };
    db.inTransaction([&] {
        db.execute(
            QStringLiteral("UPDATE CAST_D SET NAME = ?, KANA = ?, ZIP = ?, ADDR1 = ?, ADDR2 = ?, TEL = ?, JOB = ?, "
                           "BIKOU = ?, TYUSYAKU = ?, B_DAY = ?, SEX = ?, ZOKUGAR = ?, SINKEN = ?, MAIN = ?, "
                           "NAME_DISP = ?, BEKKYO_FLAG = ?, RIKON_FLAG = ?, SYOUSAIFUMEI_FLAG = ?, SIBOU_FLAG = ? "
                           "WHERE ID = ?"),
            {d.name,
             d.kana,
             d.zip,
             d.addr1,
             d.addr2,
             d.tel,
             d.job,
             d.memo,
             d.annotation,
             dateOrNull(birthDay),
             d.sex,
             relationship,
             custody,
             flag(d.main),
             flag(d.nameDisp),
             flag(d.separated),
             flag(d.divorced),
             flag(d.detailsUnknown),
             flag(d.deceased),
             castId});
        // Only a person saved as central copies its reading into the household row; clearing MAIN
        // leaves SETAI.KANA as it was.
        if (d.main)
            db.execute(QStringLiteral("UPDATE SETAI SET KANA = ? WHERE SETAI_ID = ?"), {d.kana, householdId});
    });
    return true;
}

void remove(Database &db, int castId)
{
    // The person, both ends of its relation lines, its agency links and both relation-source slots
    // that point at it are cleared together.
    db.inTransaction([&] {
        db.execute(QStringLiteral("DELETE FROM CAST_D WHERE ID = ?"), {castId});
        db.execute(QStringLiteral("DELETE FROM KANKEI_SETAI WHERE CAST_ID_1 = ? OR CAST_ID_2 = ?"), {castId, castId});
        db.execute(QStringLiteral("DELETE FROM KANKEI_KIKAN_KOJIN WHERE CAST_ID = ?"), {castId});
        // KANKEIMOTO_1 holds the display copy of the source label, so it is emptied together with
        // the id.
        db.execute(QStringLiteral("UPDATE CAST_D SET KANKEI_MOTO_ID_1 = NULL, KANKEIMOTO_1 = NULL "
                                  "WHERE KANKEI_MOTO_ID_1 = ?"),
                   {castId});
        db.execute(QStringLiteral("UPDATE CAST_D SET KANKEI_MOTO_ID_2 = NULL, KANKEIMOTO_2 = NULL "
                                  "WHERE KANKEI_MOTO_ID_2 = ?"),
                   {castId});
    });
}

namespace {

std::optional<Record> relationRow(Database &db, int a, int b)
{
    // Matches the pair in either direction; when several rows match, the lowest ID is taken.
    return db.selectFirst(QStringLiteral("SELECT ID, SEL FROM KANKEI_SETAI WHERE (CAST_ID_1 = ? AND CAST_ID_2 = ?) "
                                         "OR (CAST_ID_2 = ? AND CAST_ID_1 = ?) ORDER BY ID + 0"),
                          {a, b, a, b});
}

} // namespace

std::optional<int> relationType(Database &db, int a, int b)
{
    const auto row = relationRow(db, a, b);
    if (!row)
        return std::nullopt;
    return row->integer("SEL");
}

void setRelation(Database &db, int householdId, int selected, int partner, int type, const QString &partnerLabel)
{
    // Either id being 0 makes this call do nothing.
    if (selected == 0 || partner == 0)
        return;
    db.inTransaction([&] {
        const auto row = relationRow(db, selected, partner);
        // Removing a pair that has no row does nothing, and this path returns before the label cut
        // and the repair below.
        if (type == RemoveRelation) {
            if (row)
                db.execute(QStringLiteral("DELETE FROM KANKEI_SETAI WHERE ID = ?"), {row->integer("ID")});
            return;
        }
        // The label is cut to its column: it is a display copy of the partner's name.
        const QString label = Characters::left(partnerLabel, 32);
        // An existing row is rewritten with the selected person as CAST_ID_1, so its direction
        // follows the latest edit and the pair keeps a single row.
        if (row)
            db.execute(QStringLiteral("UPDATE KANKEI_SETAI SET SETAI_ID = ?, CAST_ID_1 = ?, CAST_ID_2 = ?, SEL = ?, "
                                      "KANKEISYA = ? WHERE ID = ?"),
                       {householdId, selected, partner, type, label, row->integer("ID")});
        else
            db.execute(QStringLiteral("INSERT INTO KANKEI_SETAI (SETAI_ID, CAST_ID_1, CAST_ID_2, SEL, KANKEISYA) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {householdId, selected, partner, type, label});
        // Runs in the same transaction after the insert or update; the remove path returns before
        // reaching it.
        GenogramEditing::repairRelationStarts(db, householdId);
    });
}

void setRelationSource(Database &db, int castId, int slot, int sourceCastId, const QString &sourceLabel)
{
    // The label is a display copy, cut to its column.
    const QString label = Characters::left(sourceLabel, 20);
    // Any slot other than 1 or 2 writes nothing.
    if (slot == 1)
        db.execute(QStringLiteral("UPDATE CAST_D SET KANKEI_MOTO_ID_1 = ?, KANKEIMOTO_1 = ? WHERE ID = ?"),
                   {sourceCastId, label, castId});
    else if (slot == 2)
        db.execute(QStringLiteral("UPDATE CAST_D SET KANKEI_MOTO_ID_2 = ?, KANKEIMOTO_2 = ? WHERE ID = ?"),
                   {sourceCastId, label, castId});
}

} // namespace Members
