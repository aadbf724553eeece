#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class Database;

// Brings a case database file to the newest layout this program knows. db/schema.sql is
// the layout every file started from (version 0); each later change is a numbered step
// here, run once per file in a transaction of its own and recorded, with the moment it ran,
// in the table SCHEMA_VERSION. Opening a file runs the steps it has not had yet, in order;
// a new file runs them all right after its tables are made.
class SchemaUpgrade {
public:
    // What opening the file found that the person should hear of once.
    struct Findings {
        // Person numbers (CAST_ID) that several persons share: the file cannot take the
        // index that keeps them unique.
        QList<int> sharedCastIds;
        bool isEmpty() const { return sharedCastIds.isEmpty(); }
        // The notice for the person, in Japanese; empty when there is nothing to tell.
        QString notice() const;
    };

    explicit SchemaUpgrade(Database &db) : m_db(db) {}

    // The version the newest step leaves a file at.
    static int newestVersion();
    // The version the file is at: 0 for a file from before versioned layouts.
    int currentVersion();
    // Runs the steps the file has not had; starting is told first, when there are any. A
    // step that fails leaves the file as the step before left it, and throws.
    Findings bringUpToDate(const std::function<void()> &starting = {});

private:
    // One change of the layout. Its work runs inside the step's transaction and returns a
    // note kept with the step's record (empty when there is nothing to note).
    struct Step {
        int version;
        QString (SchemaUpgrade::*work)();
    };
    static const std::vector<Step> &steps();

    void ensureVersionTable();
    void runStep(const Step &step);

    QString moveGeneratorsPastIdsInUse();
    QString makeCastIdsUnique();
    QString indexHouseholdAndPersonLookups();

    Database &m_db;
    Findings m_findings;
};
