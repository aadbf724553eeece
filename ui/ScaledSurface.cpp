#include "ScaledSurface.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

ScaledSurface::ScaledSurface(const QSize &designSize, QWidget *parent) : QWidget(parent), m_designSize(designSize)
{
    resize(designSize);
}

void ScaledSurface::captureDesign()
{
    m_baseFontPixels = font().pixelSize() > 0 ? font().pixelSize() : 12;
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Only the controls of the design carry names; the inner parts of Qt's own widgets
        // (viewports, scroll bars) are placed by those widgets and must be left to them.
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        Design design{widget, widget->geometry(), 0};
        if (widget->testAttribute(Qt::WA_SetFont))
            design.fontPixels = widget->font().pixelSize();
        m_designs.insert(widget, design);
    }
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

void ScaledSurface::apply(const Design &design) const
{
    if (!design.widget)
        return;
    const double factor = std::min(double(width()) / m_designSize.width(), double(height()) / m_designSize.height());
    // Only direct children of the surface are placed in surface units; deeper controls
    // are placed in their panel's units, which scale by the same factors.
    design.widget->setGeometry(scaled(design.rect));
    if (design.fontPixels > 0) {
        QFont font = design.widget->font();
        font.setPixelSize(std::max(1, int(std::lround(design.fontPixels * factor))));
        design.widget->setFont(font);
    }
}

void ScaledSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double factor = std::min(double(width()) / m_designSize.width(), double(height()) / m_designSize.height());
    QFont base = font();
    base.setPixelSize(std::max(1, int(std::lround(m_baseFontPixels * factor))));
    setFont(base);
    for (const Design &design : std::as_const(m_designs))
        apply(design);
}
