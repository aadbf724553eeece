#pragma once

#include "ecomap/AgencyLinks.h"

#include <QFrame>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class Database;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class Ui;

// The design names of one "他機関との連携" block and its details.
struct AgencyBlockNames {
    const char *frame;
    std::array<const char *, 8> rows;
    std::array<const char *, 8> deleteIcons;
    std::vector<const char *> relationButtons; // in the order of their codes, 0 first
    const char *releaseButton;                 // hidden; pressing it releases the others
    struct Details {
        const char *name;
        const char *zip;
        const char *tel;
        const char *addr1;
        const char *addr2;
        const char *memo;
        const char *save;
    } details;
};

// One agency row: an editable list of the offered names, and its delete icon. A commit is a
// confirmed or picked text that differs from what the row showed.
class AgencyRow : public QObject {
    Q_OBJECT
public:
    AgencyRow(QWidget *block, const char *name, const char *deleteIconName, int y);

    QComboBox *combo() const { return m_combo; }
    QString text() const;
    // What the row showed last: committed, or set by the program.
    QString shown() const { return m_shown; }
    // Shows a name without committing it.
    void showName(const QString &name);

signals:
    void committed(const QString &former, const QString &name);
    void picked(const QString &name);
    void deleteRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commit();

    QComboBox *m_combo;
    QString m_shown;
};

// Eight agency rows, each an editable list of the offered names with its delete icon, and
// the relation type buttons, each with a sample of its line on the ecomap.
class AgencyRows : public QFrame {
    Q_OBJECT
public:
    AgencyRows(QWidget *parent, const AgencyBlockNames &names, const QRect &rect, int buttonColumns);

    void setChoices(const QStringList &names);
    // New lists of names, each row keeping what it shows.
    void replaceChoices(const QStringList &names);
    // Shows the names in rows 1 … n and empties the others; nothing is committed.
    void showNames(const QStringList &names);
    // Empties a row without committing it.
    void clearRow(int row);
    QString text(int row) const;
    // What the other rows show, for the replacement rule.
    QStringList otherRows(int row) const;
    void pressRelation(int sel);
    void releaseRelations();

signals:
    // A row's text was confirmed or picked from its list; `former` is what it showed.
    void committed(int row, const QString &former, const QString &name);
    void picked(int row, const QString &name);
    void deleteRequested(int row, const QString &name);
    void relationChosen(int sel);

private:
    std::array<AgencyRow *, 8> m_rows{};
    QButtonGroup *m_relations;
    QAbstractButton *m_release = nullptr;
};

// The postal details of the picked agency, the memo of its link, and "機関情報保存".
class AgencyDetailsBox : public QFrame {
    Q_OBJECT
public:
    AgencyDetailsBox(QWidget *parent, const AgencyBlockNames::Details &names, const char *frameName, const QRect &rect);

    void showAgency(const std::optional<AgencyLinks::Agency> &agency);
    AgencyLinks::Agency agency() const;
    QString shownName() const;
    QString memo() const;
    void setMemo(const QString &memo);

signals:
    void saveRequested();

private:
    QLineEdit *m_name;
    QLineEdit *m_zip;
    QLineEdit *m_tel;
    QLineEdit *m_addr1;
    QLineEdit *m_addr2;
    QPlainTextEdit *m_memo;
};

// The rules of one block on the database: the household's block in the ecomap panel, or
// the selected person's in the member details.
class AgencyEditor : public QObject {
    Q_OBJECT
public:
    using Kind = AgencyLinks::Owner::Kind;
    AgencyEditor(QObject *parent, Database &db, Ui &ui, Kind kind, AgencyRows *rows, AgencyDetailsBox *details,
                 std::function<int()> householdId, std::function<int()> ownerId);

    AgencyRows *rows() const { return m_rows; }
    AgencyDetailsBox *details() const { return m_details; }
    QString pickedName() const { return m_picked; }

    // Refills every row's choices from the settings and empties the rows.
    void loadChoices();
    // Refills the choices after the settings changed; the rows keep what they show.
    void refreshChoices();
    // Shows the owner's first eight links in the rows (the person's slot columns follow).
    void showLinks();
    // Picks an agency by name, as a row click does: its details, and its link's memo and
    // relation type. True when the owner has a link to it.
    bool pick(const QString &name);

signals:
    // An agency was picked in a row; `linked` when the owner has a link to it.
    void rowPicked(const QString &name, bool linked);

private:
    AgencyLinks::Owner owner() const;
    void commit(int row, const QString &former, const QString &name);
    void remove(int row, const QString &name);
    void setRelation(int sel);
    void save();

    Database &m_db;
    Ui &m_ui;
    Kind m_kind;
    AgencyRows *m_rows;
    AgencyDetailsBox *m_details;
    std::function<int()> m_householdId;
    std::function<int()> m_ownerId;
    QString m_picked; // the agency last picked
};
