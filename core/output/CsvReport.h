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
// agency, person and relation-line records end with one more comma.
QString record(const Line &line);

// The file: every record followed by CR LF, in code page 932 (Shift_JIS) without a byte
// order mark; a character the code page cannot hold becomes "?".
QByteArray encode(const std::vector<Line> &lines);

// "<household>_yyyymmdd.CSV".
QString proposedFileName(const QString &householdName, const QDate &today);

// The relation type's name, empty for a code outside 0 … 4.
QString relationName(int sel);

} // namespace CsvReport
