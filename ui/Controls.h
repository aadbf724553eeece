#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QValidator>

#include "Characters.h"

// Small factories for controls placed at their design rectangle under their design name.
namespace Controls {

template <typename Widget> Widget *place(Widget *widget, const char *name, const QRect &rect)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

inline QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    return place(new QLabel(text, parent), name, rect);
}

inline QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    return place(new QPushButton(text, parent), name, rect);
}

inline QRadioButton *radio(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    return place(new QRadioButton(text, parent), name, rect);
}

// Takes no more characters than a column holds, counted as the database counts them: an
// emoji is one character, and a pair is never split. A longer input is refused whole, not
// cut.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &) const override
    {
        return Characters::count(input) <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

// The small "×" image with the hint "終了" that closes a panel.
inline QToolButton *closeIcon(QWidget *panel, const char *name, const QRect &rect)
{
    auto *icon = place(new QToolButton(panel), name, rect);
    icon->setText(QStringLiteral("×"));
    icon->setToolTip(QStringLiteral("終了"));
    return icon;
}

// A text field that takes no more characters than its column holds.
inline QLineEdit *edit(QWidget *parent, const char *name, int maxLength, const QRect &rect)
{
    auto *edit = place(new QLineEdit(parent), name, rect);
    edit->setValidator(new CharacterLimit(maxLength, edit));
    return edit;
}

// A field of the characters the pattern allows (such as "[0-9-]"), at most `maxLength`.
inline QLineEdit *restrictTo(QLineEdit *edit, const char *allowed, int maxLength)
{
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("%1{0,%2}").arg(QLatin1String(allowed)).arg(maxLength)), edit));
    return edit;
}

// Presses the group's button `id`, or releases every button of the group when it has none:
// a form shows what its record holds, never what the previous record left pressed.
inline void checkOnly(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace Controls
