/*
 * Cuts a script into statements in one pass over its characters. Quoted text is copied whole, and
 * a "--" comment becomes a line break. Each match of the current terminator hands the gathered
 * text to `finish`, which trims it, drops empty pieces and turns a SET TERM statement into a new
 * terminator instead of output.
 */
#include "data/SqlScript.h"

#include <QRegularExpression>

QStringList splitSqlScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral(R"(^\s*SET\s+TERM\s+(\S+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    QChar quote;

    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        // With ";" active, "SET TERM ^ ;" ends at its semicolon as "SET TERM ^" and makes "^" the
        // terminator. Later, "SET TERM ; ^" ends at "^" and switches back.
        if (const auto match = setTerm.match(statement); match.hasMatch())
            terminator = match.captured(1);
        else
            statements << statement;
    };

    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u'-' && script.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = script.indexOf(u'\n', i);
            i = end < 0 ? script.size() : end;
            current += u'\n';
        } else if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size() - 1;
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return statements;
}
