#pragma once

#include "mail/InquiryMail.h"

#include <QFrame>

#include <array>

class Database;
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QRadioButton;
class Ui;

// The settings panel: the choice lists by category, the generation preselected for a new
// household, the default picture format, the clipboard sizes, the manual and the inquiry
// mail. Every change is stored at once.
class SettingsPanel : public QFrame {
    Q_OBJECT
public:
    // The mail account is read from `mailIni` whenever it is needed, so an edited file
    // takes effect without a restart.
    SettingsPanel(QWidget *surface, Database &db, Ui &ui, QString mailIni);

    // "⚙": re-reads every row and shows the panel in front.
    void open();

signals:
    // The default picture format changed ("Jpg" … "Gif").
    void imageExtChanged(const QString &ext);
    // Items were added or removed: the choice lists elsewhere reload.
    void choicesChanged();

private:
    void buildLists();
    void buildChoices();
    void buildHelp();
    void chooseCategory();
    void reloadItems();
    void addItem();
    void removeItem();
    void storeGeneration();
    void storeImageFormat();
    void storeClipboardSize(bool ecomap);
    void openManual();
    void openMail();

    Database &m_db;
    Ui &m_ui;
    QString m_mailIni;
    QLineEdit *m_address;
    QListWidget *m_categories;
    QListWidget *m_items;
    QLineEdit *m_newItem;
    QButtonGroup *m_generation;
    QRadioButton *m_child;
    QButtonGroup *m_formats;
    std::array<QLineEdit *, 2> m_genogramSize{};
    std::array<QLineEdit *, 2> m_ecomapSize{};

    int m_category = 0;      // the category picked, 0 for none
    QString m_categoryLabel; // its label as shown
    QString m_itemLabel;     // the item picked, as shown
    int m_itemId = 0;        // its row id, 0 for none
};
