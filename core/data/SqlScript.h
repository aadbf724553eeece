#pragma once

#include <QString>
#include <QStringList>

// Splits an SQL script into single statements the way isql reads it: "--" comments and
// quoted text are respected, and "SET TERM x ;" changes the terminator so that trigger
// bodies may contain semicolons.
QStringList splitSqlScript(const QString &script);
