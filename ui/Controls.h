#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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

// A text field that takes no more characters than its column holds.
inline QLineEdit *edit(QWidget *parent, const char *name, int maxLength, const QRect &rect)
{
    auto *edit = place(new QLineEdit(parent), name, rect);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace Controls
