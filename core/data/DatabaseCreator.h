#pragma once

#include <QString>

// Which layout a new file gets.
enum class CaseDatabaseLayout {
    Newest,   // db/schema.sql and every SchemaUpgrade step: what Harunire works on
    Original, // db/schema.sql alone, as copies before the versioned layout made files
};

// Creates a new, empty case database file with every table, generator, trigger and
// delivered settings row. Refuses (DbError) when a file already stands at the path, and
// leaves that file untouched.
void createCaseDatabase(const QString &path, CaseDatabaseLayout layout = CaseDatabaseLayout::Newest);
