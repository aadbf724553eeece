/*
 * Builds a household's report as typed lines, turns each line into a quoted CSV record, and
 * encodes the records as code page 932 or as UTF-8 with a byte-order mark. `build` reads the
 * household's agency links directly. It reads persons, their agency links and the relation lines
 * starting at each person through HouseholdContents, all inside one `db.inTransaction` call.
 * `fileText` joins the records with CR LF, and `encode`, `encodeUtf8` and `losses` all start from
 * that same text. So `losses` reports exactly the characters that the conversion to code page 932
 * marks as lost, grouped by the person whose lines hold them, and `describe` turns that list into
 * message text.
 */
#include "output/CsvReport.h"

#include "Encoding.h"

#include "cases/HouseholdContents.h"
#include "data/Database.h"
#include "dates/Age.h"

#include <QHash>

#include <algorithm>

namespace CsvReport {

// Codes 0 to 4 index the fixed table; any other value, negative ones included, gives an empty
// string (5 → "").
QString relationName(int sel)
{
    static const QString names[] = {QStringLiteral("関係あり"), QStringLiteral("良好"), QStringLiteral("トラブル"),
                                    QStringLiteral("希薄"), QStringLiteral("不明")};
    return sel >= 0 && sel < 5 ? names[sel] : QString();
}

std::vector<Line> build(Database &db, int householdId, const QDateTime &now)
{
    std::vector<Line> lines;
    // The lambda fills `lines` by reference, so the vector is complete once inTransaction returns.
    db.inTransaction([&] {
        // Sorting by ID + 0 orders by ID's numeric value, so 2 comes before 10 even where the
        // column holds text.
        const auto householdLinks = db.select(
            QStringLiteral("SELECT KIKANMEI, SEL FROM KANKEI_KIKAN WHERE SETAI_ID = ? ORDER BY ID + 0"), {householdId});
        // The header is written only when there is at least one link. Agency lines leave the first
        // cell empty so that they sit under the header's title cell.
        if (!householdLinks.empty()) {
            lines.push_back({Kind::HouseholdAgencyHeader,
                             {QStringLiteral("世帯との関係機関"), QStringLiteral("名称"), QStringLiteral("関係")}});
            for (const Record &link : householdLinks)
                lines.push_back(
                    {Kind::HouseholdAgency, {QString(), link.text("KIKANMEI"), relationName(link.integer("SEL"))}});
        }

        // Persons, their links and their lines by the rule the drawings share.
        const HouseholdContents contents = HouseholdContents::read(db, householdId);
        const auto &persons = contents.persons();
        // The header is written only when some person has a link. The loop walks persons by index
        // so that each link line carries its person's name in the first cell.
        if (!contents.personLinks().empty()) {
            lines.push_back({Kind::PersonAgencyHeader,
                             {QStringLiteral("個人との関係機関"), QStringLiteral("名称"), QStringLiteral("関係")}});
            for (size_t i = 0; i < persons.size(); ++i)
                for (const Record *link : contents.linksOf(i))
                    lines.push_back(
                        {Kind::PersonAgency,
                         {persons[i].text("NAME"), link->text("KIKANMEI"), relationName(link->integer("SEL"))}});
        }

        // Unlike the two agency headers, this header is always written, even for a household with
        // no persons.
        lines.push_back({Kind::PersonHeader,
                         {QStringLiteral("氏名"), QStringLiteral("性別"), QStringLiteral("生年月日"),
                          QStringLiteral("年齢"), QStringLiteral("注釈")}});
        for (size_t i = 0; i < persons.size(); ++i) {
            const Record &person = persons[i];
            // A person with MAIN = 1 gets a leading ※. Example: NAME "A", ZOKUGAR "B", MAIN 1
            // gives "※A(B)".
            const QString name = (person.integer("MAIN") == 1 ? QStringLiteral("※") : QString()) + person.text("NAME") +
                                 u'(' + person.text("ZOKUGAR") + u')';
            const QDate birthDay = person.date("B_DAY");
            // A negative age from ageOn is written as an empty cell rather than a number.
            const int age = ageOn(birthDay, now);
            lines.push_back({Kind::Person,
                             {name, person.text("SEX"), birthDay.toString(QStringLiteral("yyyy/MM/dd")),
                              age < 0 ? QString() : QString::number(age), person.text("TYUSYAKU")}});
            // Each person's relation lines come directly after its own line; `losses` relies on
            // this order to attribute them to that person.
            for (const Record *relation : contents.linesFrom(i))
                lines.push_back({Kind::RelationLine,
                                 {QString(), relation->text("KANKEISYA"), relationName(relation->integer("SEL"))}});
        }
    });
    return lines;
}

namespace {

// A spreadsheet runs a cell that starts with one of these as a formula (some skip a
// leading tab or carriage return first); a leading ' makes it text, which the spreadsheet
// shows without the '.
bool looksLikeFormula(const QString &value)
{
    // Tab and carriage return are included because some spreadsheets skip them before checking for
    // a formula sign.
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && starts.contains(value.front());
}

QString fileText(const std::vector<Line> &lines)
{
    QString text;
    for (const Line &line : lines)
        text += record(line) + QStringLiteral("\r\n");
    return text;
}

// A character as the person can find it in a message: itself, or its code when it shows
// as nothing (a no-break space, a control character).
QString shown(char32_t c)
{
    const QString character = QString::fromUcs4(&c, 1);
    const bool visible = QChar::isPrint(c) && !QChar::isSpace(c);
    // Example: a no-break space (0xA0) is a space, so it shows as "U+00A0"; the code is padded to
    // at least four upper-case hex digits.
    return visible ? character : QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString record(const Line &line)
{
    QStringList quoted;
    // The field is taken by value, so the prepend and the quote doubling never change the caller's
    // line.
    for (QString field : line.fields) {
        // The ' is added before quotes are doubled. Example: =SUM("x") becomes "'=SUM(""x"")".
        if (looksLikeFormula(field))
            field.prepend(u'\'');
        quoted << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    // Only these three kinds get the extra trailing comma; header and household-agency records do
    // not.
    const bool trailingComma =
        line.kind == Kind::PersonAgency || line.kind == Kind::Person || line.kind == Kind::RelationLine;
    return quoted.join(u',') + (trailingComma ? QStringLiteral(",") : QString());
}

QByteArray encode(const std::vector<Line> &lines)
{
    const auto bytes = Encoding::encode(fileText(lines), "windows-932");
    // A conversion that gives no bytes at all is reported to the person as a MessageError, not
    // returned as an empty file.
    if (!bytes)
        throw MessageError(QStringLiteral("帳票を Shift_JIS に変換できません。"));
    return *bytes;
}

// EF BB BF is the UTF-8 byte-order mark, placed before the same CR LF text that `encode` uses.
QByteArray encodeUtf8(const std::vector<Line> &lines) { return "\xEF\xBB\xBF" + fileText(lines).toUtf8(); }

std::vector<Loss> losses(const std::vector<Line> &lines)
{
    // The whole text is converted once; if nothing is lost, no line is walked.
    const auto conversion = Encoding::convert(fileText(lines), "windows-932");
    if (!conversion || conversion->lost.isEmpty())
        return {};
    std::vector<Loss> found;
    // `person` carries over from one Person line to the relation lines that follow it.
    QString person; // the person whose relation lines follow
    for (const Line &line : lines) {
        QString who;
        switch (line.kind) {
        case Kind::HouseholdAgency:
            who = QStringLiteral("世帯の関係機関");
            break;
        case Kind::PersonAgency:
            who = line.fields.value(0);
            break;
        case Kind::Person:
            person = line.fields.value(0);
            who = person;
            break;
        case Kind::RelationLine:
            who = person;
            break;
        // Header lines hold only fixed texts and are never attributed.
        default:
            continue;
        }
        // The fields are joined, so a character in any cell counts. Each character is listed once
        // per `who`, in order of first appearance.
        for (const char32_t c : line.fields.join(QString()).toUcs4()) {
            if (!conversion->lost.contains(c))
                continue;
            // The search matches on `who` text alone, so two persons whose name cells are equal
            // share one Loss.
            auto loss = std::find_if(found.begin(), found.end(), [&](const Loss &l) { return l.who == who; });
            if (loss == found.end())
                loss = found.insert(found.end(), Loss{who, {}});
            if (!loss->characters.contains(c))
                loss->characters.append(c);
        }
    }
    return found;
}

QString describe(const std::vector<Loss> &losses)
{
    QStringList lines;
    for (const Loss &loss : losses) {
        QStringList characters;
        for (const char32_t c : loss.characters)
            characters << shown(c);
        // Each loss becomes who, a full-width colon, then its characters separated by 、.
        lines << loss.who + u'：' + characters.join(u'、');
    }
    return lines.join(u'\n');
}

QString proposedFileName(const QString &householdName, const QDate &today)
{
    // The yyyyMMdd pattern zero-pads month and day, so names of one household sort by date.
    return householdName + u'_' + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CSV");
}

} // namespace CsvReport
