#pragma once

#include "data/Database.h"
#include "data/DatabaseCreator.h"

#include <QTemporaryDir>

// A fresh case database (DB/HARUNIRE.FDB in a temporary folder) for one benchmark fixture.
class BenchDatabase {
public:
    // A file of the original layout is left as it is, as copies before the versioned
    // layout wrote it.
    explicit BenchDatabase(CaseDatabaseLayout layout = CaseDatabaseLayout::Newest);
    Database &db() { return m_db; }
    QString folder() const { return m_dir.path(); }
    QString file() const { return m_dir.path() + QStringLiteral("/DB/HARUNIRE.FDB"); }

    // Adds households 1..count, each with its central person, in one statement.
    void addHouseholds(int count);
    // A household of 41 persons of every group, each with a shown name and an annotation,
    // and 40 relation lines of every type. Household n holds persons 41(n-1)+1 … 41n, and
    // its names and annotations carry n, so no two households share a text.
    void addLargeHousehold(int household = 1);
    // Eight agencies linked to household 1 and 33 person links spread over its persons,
    // every relation type among them: the fullest ecomap the old fixed table could hold.
    void addAgencies();
    // Household 1 whose central person has two relatives at opposite ends of the stored
    // coordinates (32767, 32767) and (-32768, -32768), joined by `lines` trouble lines (the
    // hatched kind) and as many weak ones (dash-dot-dot): lines reaching far off the page.
    void addFarOffLines(int lines);

    // The folder of an office's case database (DB/HARUNIRE.FDB): household 1 is the
    // 41-person household with its agencies (addLargeHousehold, addAgencies); households
    // 2 … `households` hold ten persons each, with nine relation lines, a household agency
    // link and an agency link per person. Written in the original layout and opened once,
    // so that it is upgraded as an office's file is; made once and kept beside the
    // benchmarks (bench/office-N), as making 100,000 households takes minutes.
    static QString officeFolder(int households);

private:
    QTemporaryDir m_dir;
    Database m_db;
};
