#include "ScaledSurface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The text a control shows on one line and the width it has for it, or no text.
std::pair<QString, int> textAndRoom(const QWidget *widget)
{
    const QStyle *style = widget->style();
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->wordWrap())
        return {label->text(), label->contentsRect().width()};
    if (const auto *check = qobject_cast<const QCheckBox *>(widget))
        return {check->text(), widget->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) -
                                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget)};
    if (const auto *radio = qobject_cast<const QRadioButton *>(widget))
        return {radio->text(), widget->width() -
                                   style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) -
                                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget)};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return {button->text(), widget->width() - 4}; // the frame's own margins
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return {box->title(), widget->width()};
    return {};
}

} // namespace

ScaledSurface::ScaledSurface(const QSize &designSize, QWidget *parent) : QWidget(parent), m_designSize(designSize)
{
    resize(designSize);
}

void ScaledSurface::captureDesign()
{
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Only the controls of the design carry names; the inner parts of Qt's own widgets
        // (viewports, scroll bars) are placed by those widgets and must be left to them.
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QWidget *parent = widget->parentWidget();
        const QPoint parentTopLeft = parent == this ? QPoint() : parent->mapTo(this, QPoint());
        // Every control gets its own font, whatever it would inherit: a style sheet on a
        // panel stops a changed font from reaching the controls inside it.
        const int pixels = QFontInfo(widget->font()).pixelSize();
        m_designs.insert(widget, Design{widget, widget->geometry().translated(parentTopLeft), parentTopLeft, pixels});
    }
    // Even at the design size some texts need their font fitted.
    relayout();
}

QRect ScaledSurface::scaled(const QRect &rect) const
{
    const double sx = double(width()) / m_designSize.width();
    const double sy = double(height()) / m_designSize.height();
    // Scale the edges, not the sizes, so neighbouring controls never drift apart.
    const int left = int(std::lround(rect.x() * sx));
    const int top = int(std::lround(rect.y() * sy));
    const int right = int(std::lround((rect.x() + rect.width()) * sx));
    const int bottom = int(std::lround((rect.y() + rect.height()) * sy));
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

void ScaledSurface::apply(const Design &design, double fontFactor) const
{
    if (!design.widget)
        return;
    // Edges are scaled on the surface, for nested controls too, so that a control that
    // fills its panel at design size still ends exactly where the panel ends.
    const QPoint parentTopLeft = scaled(QRect(design.parentTopLeft, QSize(1, 1))).topLeft();
    design.widget->setGeometry(scaled(design.rect).translated(-parentTopLeft));

    QFont font = design.widget->font();
    int pixels = std::max(1, int(std::floor(design.fontPixels * fontFactor)));
    font.setPixelSize(pixels);
    design.widget->setFont(font);
    // A text that the rounding of the geometry leaves a little short of room gets a
    // smaller font rather than being clipped.
    const auto [text, room] = textAndRoom(design.widget);
    if (text.isEmpty())
        return;
    while (pixels > 1 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--pixels);
    design.widget->setFont(font);
}

void ScaledSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ScaledSurface::relayout()
{
    // Fonts follow the smaller of the two scales, so a text never outgrows its control.
    const double factor = std::min(double(width()) / m_designSize.width(), double(height()) / m_designSize.height());
    for (const Design &design : std::as_const(m_designs))
        apply(design, factor);
}
