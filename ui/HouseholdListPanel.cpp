/*
 * Shows the households as a list whose items carry their household ids, beside buttons to create
 * and delete one. reload refills the list from Households::list and marks the current household. A
 * click emits the chosen id with its name. Delete marks the current household deleted after a
 * confirmation, reloads the list and reports the id. The panel reads AppState but never changes
 * it, so the current household stays whatever the state says.
 */
#include "HouseholdListPanel.h"

#include "AppState.h"
#include "Guarded.h"
#include "cases/Households.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Item data role that holds the household id; an item without it reads back as 0.
constexpr int HouseholdIdRole = Qt::UserRole;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    return button;
}

} // namespace

HouseholdListPanel::HouseholdListPanel(QWidget *surface, Database &db, Ui &ui, const AppState &state)
    : QObject(surface), m_db(db), m_ui(ui), m_state(state)
{
    m_list = new QListWidget(surface);
    m_list->setObjectName(QStringLiteral("Name_List"));
    m_list->setGeometry(1361, 104, 140, 739);
    // The "ListBox_Name" item style: white at 0.8 opacity with a dark grey outline.
    m_list->setStyleSheet(QStringLiteral("QListWidget#Name_List { background: white; }"
                                         "QListWidget#Name_List::item { background: rgba(255,255,255,204);"
                                         " border: 1px solid #5a5a5a; color: #626262; padding-left: 5px;"
                                         " min-height: 24px; }"
                                         "QListWidget#Name_List::item:selected { background: #cfe3fa; }"));
    // Every row has the same height, which also lets the list skip measuring each item.
    m_list->setUniformItemSizes(true);
    QFont font = m_list->font();
    font.setPixelSize(16);
    m_list->setFont(font);

    m_newButton = makeButton(surface, "New_Btn", QStringLiteral("新規作成"), {1361, 60, 140, 41});
    m_deleteButton = makeButton(surface, "Button1", QStringLiteral("削除"), {1361, 846, 140, 37});

    connect(m_list, &QListWidget::itemClicked, this, &HouseholdListPanel::chooseHousehold);
    connect(m_newButton, &QPushButton::clicked, this, &HouseholdListPanel::newHouseholdRequested);
    connect(m_deleteButton, &QPushButton::clicked, this, &HouseholdListPanel::deleteHousehold);
}

// Returns false when guarded reported a failure.
bool HouseholdListPanel::reload()
{
    return guarded(m_ui, [&] {
        const auto households = Households::list(m_db);
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        // All rows in one insertion, and their ids without a change notice each: the view
        // lays 100,000 rows out once instead of once a row.
        QStringList names;
        names.reserve(qsizetype(households.size()));
        for (const HouseholdItem &household : households)
            names << household.name;
        m_list->addItems(names);
        {
            // Blocking the model's signals keeps each id write from sending a change notice.
            const QSignalBlocker quiet(m_list->model());
            for (int row = 0; row < int(households.size()); ++row)
                m_list->item(row)->setData(HouseholdIdRole, households[size_t(row)].householdId);
        }
        m_list->setUpdatesEnabled(true);
        // Marks the household the state names as current.
        highlight(m_state.householdId);
    });
}

void HouseholdListPanel::highlight(int householdId)
{
    // Blocked so that the selection change here is not passed on as a choice by the user.
    const QSignalBlocker quiet(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // The first row with that id wins. With no match, the list is left with nothing current
        // and nothing selected.
        if (item->data(HouseholdIdRole).toInt() == householdId) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
            return;
        }
    }
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
}

// A linear scan; an unknown id gives an empty string.
QString HouseholdListPanel::nameOf(int householdId) const
{
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(HouseholdIdRole).toInt() == householdId)
            return m_list->item(row)->text();
    return {};
}

void HouseholdListPanel::chooseHousehold()
{
    // With no current item, nothing is emitted.
    if (const QListWidgetItem *item = m_list->currentItem())
        emit householdChosen(item->data(HouseholdIdRole).toInt(), item->text());
}

void HouseholdListPanel::deleteHousehold()
{
    const int deleted = m_state.householdId;
    // Only the household shown can be deleted, and the question names it.
    if (deleted == 0)
        return;
    if (!m_ui.confirm(QStringLiteral("指定の情報を削除しますよろしいですか。\n%1").arg(m_state.householdName)))
        return;
    if (!guarded(m_ui, [&] { Households::markDeleted(m_db, deleted); }))
        return;
    // The list is rebuilt before the signal. Its highlight still looks for the state's household
    // id, which this panel does not change.
    reload();
    emit householdDeleted(deleted);
}
