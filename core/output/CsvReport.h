#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class Database;

// The report (帳票) of a household: its agencies, its persons' agencies, and every person
// followed by the relation lines that start at it, as CSV lines for a spreadsheet on a
// Japanese office PC.
namespace CsvReport {

enum class Kind {
    HouseholdAgencyHeader,
    HouseholdAgency,
    PersonAgencyHeader,
    PersonAgency,
    PersonHeader,
    Person,
    RelationLine,
};

struct Line {
    Kind kind;
    QStringList fields;
};

// Rebuilt from the database each time; ages as of `now`.
std::vector<Line> build(Database &db, int householdId, const QDateTime &now);

// One CSV record: every field quoted (a quote inside doubled), joined by commas; person
// agency, person and relation-line records end with one more comma. A value that a
// spreadsheet would take for a formula (it starts with =, +, -, @, a tab or a carriage
// return) is written with a leading ', so that opening the report never runs it.
QString record(const Line &line);

// The file: every record followed by CR LF, in code page 932 (Shift_JIS) without a byte
// order mark; a character the code page cannot hold becomes "?" (see `losses`).
QByteArray encode(const std::vector<Line> &lines);

// The same records in UTF-8 with a byte-order mark, which current spreadsheets open as
// UTF-8: nothing is lost.
QByteArray encodeUtf8(const std::vector<Line> &lines);

// Characters of one person (or of the household's agencies) that Shift_JIS cannot hold.
struct Loss {
    QString who;
    QList<char32_t> characters;
};
// What `encode` turns into "?", by whose lines they stand in; empty when nothing is lost.
std::vector<Loss> losses(const std::vector<Line> &lines);
// One line per loss: "who：characters" (an invisible character as U+XXXX).
QString describe(const std::vector<Loss> &losses);

// "<household>_yyyymmdd.CSV".
QString proposedFileName(const QString &householdName, const QDate &today);

// The relation type's name, empty for a code outside 0 … 4.
QString relationName(int sel);

} // namespace CsvReport
