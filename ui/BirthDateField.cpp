/*
 * Builds the birth-date text field and its "…" button at their design rectangles under the parent,
 * and passes every read and write straight to the text field.
 */
#include "BirthDateField.h"

#include "Controls.h"

#include <QToolButton>

BirthDateField::BirthDateField(QWidget *parent, const char *editName, const QRect &editRect, const char *buttonName,
                               const QRect &buttonRect)
    : QObject(parent), m_edit(Controls::edit(parent, editName, 10, editRect)),
      m_button(Controls::place(new QToolButton(parent), buttonName, buttonRect))
{
    m_edit->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("生年月日"));
    // The signal carries this field, so one receiver serving several panels knows which field the
    // date dialog must fill.
    connect(m_button, &QToolButton::clicked, this, [this] { emit pickRequested(this); });
}

QString BirthDateField::text() const { return m_edit->text(); }

void BirthDateField::setText(const QString &text) { m_edit->setText(text); }

void BirthDateField::clear() { m_edit->clear(); }
