#pragma once

#include "output/CsvReport.h"

#include <QFrame>

struct AppState;
class Database;
class QCheckBox;
class QLineEdit;
class QListWidget;
class Ui;

// The report panel (帳票) over the whole window: the household's report as formatted rows
// and as raw CSV lines, and "CSV出力" to write them to a file.
class ReportPanel : public QFrame {
    Q_OBJECT
public:
    ReportPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state);

    QListWidget *formattedRows() const { return m_rows; }
    QListWidget *csvLines() const { return m_lines; }

    // "帳票": builds the current household's report and shows the panel.
    void build();
    // "CSV出力": asks for a file and writes the lines, in Shift_JIS (naming whatever it
    // could not hold) or, with "UTF-8で保存", in UTF-8.
    void writeCsv();

private:
    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    QLineEdit *m_household;
    QListWidget *m_rows;
    QListWidget *m_lines;
    QCheckBox *m_utf8;
    std::vector<CsvReport::Line> m_report;
};
