#pragma once

#include <QObject>
#include <QRect>

class QLineEdit;
class QToolButton;
class QWidget;

// A birth-date field: the text field ("yyyy/mm/dd", typed or picked) and its "…" button,
// which asks for the date dialog. The new-household, add-member and member-details panels
// each have one.
class BirthDateField : public QObject {
    Q_OBJECT
public:
    BirthDateField(QWidget *parent, const char *editName, const QRect &editRect, const char *buttonName,
                   const QRect &buttonRect);

    QString text() const;
    void setText(const QString &text);
    void clear();

signals:
    // The "…" button was pressed: the date dialog should fill this field.
    void pickRequested(BirthDateField *field);

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};
