#pragma once

#include <QString>

// Creates a new, empty case database file with every table, generator, trigger and
// delivered settings row. Refuses (DbError) when a file already stands at the path, and
// leaves that file untouched.
void createCaseDatabase(const QString &path);
